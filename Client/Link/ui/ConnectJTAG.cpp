#include "ConnectJTAG.h"

#include "ConnectJTAGLogic.h"
#include "JTAGDefineDevicesDlg.h"
#include "JTAGDefineDevicesDlgLogic.h"
#include "TreeContentsSize.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace
{
CConnectJTAG::DefineRunner& Runner()
{
    static CConnectJTAG::DefineRunner runner = [](QWidget* parent, CJTAGDefineDevicesDlgLogic& logic)
    {
        CJTAGDefineDevicesDlg dialog(logic, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return runner;
}
} // namespace

CConnectJTAG::DefineRunner CConnectJTAG::SetDefineRunner(DefineRunner runner)
{
    return std::exchange(Runner(), std::move(runner));
}

CConnectJTAG::CConnectJTAG(CConnectJTAGLogic& logic, QWidget* parent)
    : QWidget(parent), m_logic(logic), m_devices(new QTreeWidget(this)), m_message(new QLabel(this)),
      m_define(new QPushButton(tr("Define Unsupported Devices"), this))
{
    QStringList headings;
    for (const char* column : CConnectJTAGLogic::kColumns)
        headings << QString::fromUtf8(column);
    m_devices->setHeaderLabels(headings);
    m_devices->setRootIsDecorated(false);
    m_message->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_devices);
    layout->addWidget(m_message);
    layout->addWidget(m_define, 0, Qt::AlignLeft);
    connect(m_devices, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { m_logic.Select(m_devices->indexOfTopLevelItem(item)); });
    connect(m_define, &QPushButton::clicked, this, &CConnectJTAG::DefineDevices);
    ShowRows();
}

void CConnectJTAG::ShowRows()
{
    m_devices->clear();
    for (const auto& row : m_logic.Rows())
    {
        QStringList texts;
        for (const std::string& text : row)
            texts << QString::fromStdString(text);
        m_devices->addTopLevelItem(new QTreeWidgetItem(texts));
    }
    FitTreeToContents(*m_devices, 4);
    m_message->setText(QString::fromStdString(m_logic.Message()));
    m_message->setVisible(!m_logic.Message().empty());
}

void CConnectJTAG::DefineDevices()
{
    CJTAGDefineDevicesDlgLogic devices;
    devices.Open();
    if (!Runner()(this, devices))
        return;
    m_logic.Fill();
    ShowRows();
}
