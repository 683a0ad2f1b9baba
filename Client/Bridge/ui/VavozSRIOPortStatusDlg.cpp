#include "VavozSRIOPortStatusDlg.h"

#include "VavozSRIOPortStatusGrid.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CVavozSRIOPortStatusDlg::CVavozSRIOPortStatusDlg(CRioHal& hal, const CNetworkModel& model,
                                                 CVavozSRIOPortStatusLogic::Flag connected,
                                                 CVavozSRIOPortStatusLogic::Flag useRoutingTables,
                                                 QWidget* parent)
    : QDialog(parent), m_logic(hal, model, std::move(connected), std::move(useRoutingTables))
{
    setWindowTitle(tr("Port Status"));
    setModal(false);
    auto* link = new QGroupBox(tr("PCIe Link Status"), this);
    m_linkState = new QLineEdit(link);
    m_linkState->setReadOnly(true);
    m_linkState->setObjectName("linkState");
    (new QVBoxLayout(link))->addWidget(m_linkState);
    auto* port = new QGroupBox(tr("RapidIO Port Status"), this);
    m_grid = new CVavozSRIOPortStatusGrid(m_logic, port);
    (new QVBoxLayout(port))->addWidget(m_grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* refresh = buttons->addButton(tr("Refresh"), QDialogButtonBox::ActionRole);
    refresh->setObjectName("refresh");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(link);
    layout->addWidget(port);
    layout->addWidget(buttons);
    connect(refresh, &QPushButton::clicked, this, &CVavozSRIOPortStatusDlg::Refresh);
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::hide);
}

void CVavozSRIOPortStatusDlg::SetTarget(const CPEPrimitive* pe)
{
    m_logic.SetTarget(pe);
    setWindowTitle(QString::fromStdString(m_logic.Title()));
    m_grid->Show();
    if (m_shown)
        Refresh();
}

void CVavozSRIOPortStatusDlg::Refresh()
{
    m_logic.Refresh();
    m_grid->Show();
    m_linkState->setText(QString::fromStdString(m_logic.LinkState()));
}

void CVavozSRIOPortStatusDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    Refresh();
}
