#pragma once

#include "TrafficEfficiencyLogic.h"

#include "MonitorWindow.h"

#include <array>
#include <memory>

class CChartSet;
class CRioHal;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The traffic-efficiency monitor (dialog 199): a switch port's inbound packet rate, average packet size
// or packet efficiency, and link utilisation against the capacity entered. Modeless; closing hides it
// and frees it for another port. A view over CTrafficEfficiencyLogic.
class CTrafficEfficiencyDlg : public CMonitorWindow
{
    Q_OBJECT
public:
    // capacityMBs: the capacity the window starts with (the DefaultRioBandwidth preference).
    CTrafficEfficiencyDlg(CRioHal& hal, double capacityMBs, QWidget* parent = nullptr);
    ~CTrafficEfficiencyDlg() override;

    CTrafficEfficiencyLogic& Logic() { return *m_logic; }
    QPushButton* EnableButton() const { return m_enable; }
    QPushButton* ReportButton() const { return m_report; }
    QCheckBox* EfficiencyBox() const { return m_efficiency; }
    QLineEdit* CapacityEdit() const { return m_capacity; }
    QLabel* ReadingLabel(int plot) const { return m_reading.at(plot); }
    void SetReportWriter(PerfMonReportWriter writer);
    void Refresh();

protected:
    void CloseLogic() override { m_logic->Close(); }
    void ApplyEdits() override;

private:
    void ApplyRateMaxY();
    void ApplyCapacity();

    CChartSet* m_charts;
    std::unique_ptr<CTrafficEfficiencyLogic> m_logic;
    std::array<QLabel*, 3> m_caption{};
    std::array<QLabel*, 3> m_reading{};
    QLineEdit* m_rateMaxY = nullptr;
    QLineEdit* m_capacity = nullptr;
    QCheckBox* m_efficiency = nullptr;
    QPushButton* m_enable = nullptr;
    QPushButton* m_report = nullptr;
    bool m_refreshing = false;
};
