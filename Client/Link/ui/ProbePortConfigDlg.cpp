#include "ProbePortConfigDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{
using Logic = CProbePortConfigDlgLogic;

const char* const kBoxTexts[Logic::kBoxCount] = {"Invert RX Data", "Invert TX Data", "Reverse RX Lanes",
                                                 "Reverse TX Lanes"};
const char* const kSpeedTexts[3] = {"1.25 Gbaud", "2.5 Gbaud", "3.125 Gbaud"};

Qt::CheckState State(Logic::Check check)
{
    switch (check)
    {
    case Logic::Check::Checked:
        return Qt::Checked;
    case Logic::Check::Indeterminate:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}
} // namespace

CProbePortConfigDlg::CProbePortConfigDlg(CRioHal& hal, const CPEList& pes, QWidget* parent)
    : QDialog(parent), m_logic(hal, pes)
{
    setObjectName(QStringLiteral("ProbePortConfigDlg"));
    setWindowTitle(QStringLiteral("Tarnwick Probe Port Configuration"));
    auto* ports = new QHBoxLayout;
    for (size_t i = 0; i < kPorts; ++i)
    {
        auto* group = new QGroupBox(QStringLiteral("Port %1").arg(Logic::kPorts[i]), this);
        auto* column = new QVBoxLayout(group);
        for (int b = 0; b < Logic::kBoxCount; ++b)
        {
            auto* box = new QCheckBox(QString::fromLatin1(kBoxTexts[b]), group);
            m_boxes[i][size_t(b)] = box;
            column->addWidget(box);
            // A click asks for the bit on or off; an indeterminate box turns it on everywhere.
            connect(box, &QCheckBox::clicked, this,
                    [this, i, b, box]
                    {
                        m_logic.SetBox(i, Logic::Box(b), box->checkState() != Qt::Unchecked);
                        Show();
                    });
        }
        if (Logic::kPorts[i] != 0)
        {
            auto* speeds = new QButtonGroup(group);
            for (size_t s = 0; s < 3; ++s)
            {
                auto* radio = new QRadioButton(QString::fromLatin1(kSpeedTexts[s]), group);
                m_speeds[i][s] = radio;
                speeds->addButton(radio);
                column->addWidget(radio);
                connect(radio, &QRadioButton::clicked, this,
                        [this, i, s]
                        {
                            m_logic.SetSpeed(i, Logic::kSpeeds[s]);
                            Show();
                        });
            }
        }
        m_status[i] = new QLabel(group);
        column->addWidget(m_status[i]);
        column->addStretch();
        ports->addWidget(group);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* refresh = buttons->addButton(QStringLiteral("&Refresh"), QDialogButtonBox::ActionRole);
    connect(refresh, &QPushButton::clicked, this, &CProbePortConfigDlg::Refresh);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(ports);
    layout->addWidget(buttons);
    Refresh();
}

void CProbePortConfigDlg::Refresh()
{
    m_logic.Refresh();
    Show();
}

void CProbePortConfigDlg::Show()
{
    for (size_t i = 0; i < kPorts; ++i)
    {
        const Logic::PortState& state = m_logic.Port(i);
        m_status[i]->setText(QString::fromStdString(state.status));
        for (size_t b = 0; b < Logic::kBoxCount; ++b)
        {
            // Only the hardware's mixed state is shown as indeterminate; a click never leads to it.
            m_boxes[i][b]->setTristate(state.boxes[b] == Logic::Check::Indeterminate);
            m_boxes[i][b]->setCheckState(State(state.boxes[b]));
        }
        for (size_t s = 0; s < 3; ++s)
            if (QRadioButton* radio = m_speeds[i][s])
            {
                radio->group()->setExclusive(false);
                radio->setChecked(state.speedMHz == Logic::kSpeeds[s]);
                radio->group()->setExclusive(true);
            }
    }
}
