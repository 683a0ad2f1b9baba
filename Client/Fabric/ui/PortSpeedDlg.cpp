#include "PortSpeedDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

CPortSpeedDlg::CPortSpeedDlg(CPortSpeedDlgLogic& logic, QWidget* parent)
    : QDialog(parent), m_logic(logic), m_speeds(new QButtonGroup(this)),
      m_partner(new QCheckBox(tr("Also change link partner")))
{
    setWindowTitle(QString::fromStdString(logic.Title()));
    static constexpr const char* kTexts[] = {"1.25", "2.5", "3.125", "5.0", "6.25"};
    auto* group = new QGroupBox(tr("Port Speed (GBaud)"));
    auto* radios = new QVBoxLayout(group);
    for (size_t i = 0; i < std::size(kTexts); ++i)
    {
        auto* radio = new QRadioButton(QString::fromLatin1(kTexts[i]));
        m_speeds->addButton(radio, int(CPortSpeedDlgLogic::kSpeeds[i]));
        radios->addWidget(radio);
        radio->setChecked(CPortSpeedDlgLogic::kSpeeds[i] == logic.Speed());
    }
    m_partner->setVisible(!logic.IsDirect());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(m_partner);
    layout->addWidget(buttons);
    connect(m_speeds, &QButtonGroup::idClicked, this, [this](int mhz) { m_logic.SetSpeed(uint32_t(mhz)); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CPortSpeedDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPortSpeedDlg::reject);
}

void CPortSpeedDlg::accept()
{
    if (m_logic.Ok(m_partner->isVisible() && m_partner->isChecked()))
        QDialog::accept();
}

void RunPortSpeedDlg(QWidget* parent, CRioHal& hal, CNetworkModel& model, int32_t node, int32_t port,
                     int32_t partnerNode, int32_t partnerPort, const bool& connected)
{
    CPortSpeedDlgLogic logic(hal);
    if (!logic.SetTarget(model, node, port, partnerNode, partnerPort, connected))
        return;
    CPortSpeedDlg dlg(logic, parent);
    dlg.exec();
}
