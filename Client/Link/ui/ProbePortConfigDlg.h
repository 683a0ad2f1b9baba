#pragma once

#include "ProbePortConfigDlgLogic.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QRadioButton;

// "Tarnwick Probe Port Configuration": for the probe switch's ports 0, 4 and 6 the trained state, data
// inversion and lane reversal (each box writes the switch at once) and the baud rate of ports 4 and 6.
class CProbePortConfigDlg : public QDialog
{
    Q_OBJECT
public:
    CProbePortConfigDlg(CRioHal& hal, const CPEList& pes, QWidget* parent = nullptr);

    CProbePortConfigDlgLogic& Logic() { return m_logic; }
    QCheckBox* Box(size_t port, CProbePortConfigDlgLogic::Box box) const { return m_boxes[port][box]; }
    QRadioButton* Speed(size_t port, size_t speed) const { return m_speeds[port][speed]; }
    QLabel* Status(size_t port) const { return m_status[port]; }
    void Refresh();

private:
    void Show();

    static constexpr size_t kPorts = CProbePortConfigDlgLogic::kPorts.size();
    CProbePortConfigDlgLogic m_logic;
    std::array<std::array<QCheckBox*, CProbePortConfigDlgLogic::kBoxCount>, kPorts> m_boxes{};
    std::array<std::array<QRadioButton*, 3>, kPorts> m_speeds{};
    std::array<QLabel*, kPorts> m_status{};
};
