#pragma once

#include "TrafficEfficiencyLogic.h"

#include "MonitorWindowOf.h"

#include <array>
#include <memory>

class CRioHal;
class QCheckBox;
class QLabel;
class QLineEdit;

// The traffic-efficiency monitor (dialog 199): a switch port's inbound packet rate, average packet size
// or packet efficiency, and link utilisation against the capacity entered. Modeless; closing hides it
// and frees it for another port. A view over CTrafficEfficiencyLogic.
class CTrafficEfficiencyDlg : public CMonitorWindowOf<CTrafficEfficiencyLogic>
{
    Q_OBJECT
public:
    // capacityMBs: the capacity the window starts with (the DefaultRioBandwidth preference).
    CTrafficEfficiencyDlg(CRioHal& hal, double capacityMBs, QWidget* parent = nullptr);
    ~CTrafficEfficiencyDlg() override;

    QCheckBox* EfficiencyBox() const { return m_efficiency; }
    QLineEdit* CapacityEdit() const { return m_capacity; }
    QLabel* ReadingLabel(int plot) const { return m_reading.at(plot); }
    void Refresh() override;

protected:
    void ApplyEdits() override;

private:
    void ApplyRateMaxY();
    void ApplyCapacity();

    std::array<QLabel*, 3> m_caption{};
    std::array<QLabel*, 3> m_reading{};
    QLineEdit* m_rateMaxY = nullptr;
    QLineEdit* m_capacity = nullptr;
    QCheckBox* m_efficiency = nullptr;
};
