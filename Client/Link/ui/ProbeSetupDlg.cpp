#include "ProbeSetupDlg.h"

#include "ProbeWiringPicture.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{
const char* const kLabels[CProbeSetupDlgLogic::kFieldCount] = {
    "Data Source DestID (16-bit):", "Data Target DestID (16-bit):", "System Switch NodeID:",
    "Source Ingress Port (8-bit):", "Port To Probe (8-bit):",       "Target Egress Port (8-bit):"};
const char* const kModeNames[3] = {"Mode &1", "Mode &2", "Mode &3"};
} // namespace

CProbeSetupDlg::CProbeSetupDlg(CRioHal& hal, QWidget* parent)
    : QDialog(parent), m_logic(hal), m_modeText(new QLabel(this)), m_picture(new CProbeWiringPicture(this)),
      m_block(new QCheckBox(QStringLiteral("Block Response Packets"), this)),
      m_start(new QPushButton(QStringLiteral("Start"), this))
{
    setObjectName(QStringLiteral("ProbeSetupDlg"));
    setWindowTitle(QStringLiteral("Packet Capture Configuration"));
    auto* modes = new QGroupBox(QStringLiteral("Wiring Mode"), this);
    auto* modeRow = new QHBoxLayout(modes);
    for (int i = 0; i < 3; ++i)
    {
        m_modes[size_t(i)] = new QRadioButton(QString::fromLatin1(kModeNames[i]), modes);
        modeRow->addWidget(m_modes[size_t(i)]);
        connect(m_modes[size_t(i)], &QRadioButton::clicked, this,
                [this, i]
                {
                    TakeEntries();
                    m_logic.SetMode(i + 1);
                    UpdateControls();
                });
    }
    m_modeText->setWordWrap(true);
    m_modeText->setMinimumWidth(420);
    auto* form = new QFormLayout;
    for (int i = 0; i < CProbeSetupDlgLogic::kFieldCount; ++i)
    {
        m_entries[size_t(i)] = new QLineEdit(this);
        form->addRow(QString::fromLatin1(kLabels[i]), m_entries[size_t(i)]);
    }
    connect(m_start, &QPushButton::clicked, this, &CProbeSetupDlg::OnStart);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(m_start, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(modes);
    auto* description = new QHBoxLayout;
    description->addWidget(m_picture);
    description->addWidget(m_modeText, 1);
    layout->addLayout(description);
    layout->addLayout(form);
    layout->addWidget(m_block);
    layout->addWidget(buttons);
    m_logic.SetChanged([this] { UpdateControls(); });
    UpdateControls();
}

void CProbeSetupDlg::TakeEntries()
{
    for (int i = 0; i < CProbeSetupDlgLogic::kFieldCount; ++i)
        m_logic.SetText(CProbeSetupDlgLogic::Field(i), m_entries[size_t(i)]->text().toStdString());
    m_logic.SetBlockResponses(m_block->isChecked());
}

void CProbeSetupDlg::OnStart()
{
    if (m_logic.IsEnabled())
    {
        m_logic.DisableCapture();
        return;
    }
    TakeEntries();
    m_logic.EnableCapture();
    if (const int32_t failed = m_logic.FailedField(); failed >= 0)
        m_entries[size_t(failed)]->setFocus();
}

void CProbeSetupDlg::UpdateControls()
{
    const bool enabled = m_logic.IsEnabled();
    for (int i = 0; i < 3; ++i)
    {
        m_modes[size_t(i)]->setChecked(m_logic.Mode() == i + 1);
        m_modes[size_t(i)]->setEnabled(!enabled);
    }
    m_modeText->setText(QString::fromStdString(CProbeSetupDlgLogic::ModeText(m_logic.Mode())));
    m_picture->SetMode(m_logic.Mode());
    for (int i = 0; i < CProbeSetupDlgLogic::kFieldCount; ++i)
    {
        m_entries[size_t(i)]->setText(QString::fromStdString(m_logic.Text(CProbeSetupDlgLogic::Field(i))));
        m_entries[size_t(i)]->setEnabled(!enabled);
    }
    m_block->setChecked(m_logic.BlockResponses());
    m_block->setEnabled(!enabled);
    m_start->setText(enabled ? QStringLiteral("Stop") : QStringLiteral("Start"));
}
