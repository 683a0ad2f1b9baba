#pragma once

#include "ProbeSetupDlgLogic.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CProbeWiringPicture;

// "Packet Capture Configuration": the wiring mode with its instructions and picture, the six values,
// "Block Response Packets", and "Start" (then "Stop") for the capture. Modeless; the main frame keeps one
// and the automation interface drives the same logic.
class CProbeSetupDlg : public QDialog
{
    Q_OBJECT
public:
    CProbeSetupDlg(CRioHal& hal, QWidget* parent = nullptr);

    CProbeSetupDlgLogic& Logic() { return m_logic; }
    QLineEdit* Entry(CProbeSetupDlgLogic::Field field) const { return m_entries[field]; }
    QRadioButton* ModeButton(int32_t mode) const { return m_modes[size_t(mode - 1)]; }
    QPushButton* StartButton() const { return m_start; }
    QCheckBox* BlockBox() const { return m_block; }
    // "Start" or "Stop", as the capture is off or on.
    void OnStart();
    // The controls show the logic's state again.
    void UpdateControls();

private:
    void TakeEntries();

    CProbeSetupDlgLogic m_logic;
    std::array<QRadioButton*, 3> m_modes{};
    QLabel* m_modeText;
    CProbeWiringPicture* m_picture;
    std::array<QLineEdit*, CProbeSetupDlgLogic::kFieldCount> m_entries{};
    QCheckBox* m_block;
    QPushButton* m_start;
};
