#pragma once

#include "GenericPerfMonLogic.h"

#include "MonitorWindow.h"

#include <array>
#include <memory>

class CChartSet;
class CPerfCounterRegistry;
class CRioHal;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The generic performance monitor (dialog 250): four traces, each a counter of the device's catalogue
// on a port with its strip chart in counts per second. Modeless; closing hides it and frees it for
// another node. A view over CGenericPerfMonLogic.
class CGenericPerfMonDlg : public CMonitorWindow
{
    Q_OBJECT
public:
    CGenericPerfMonDlg(CRioHal& hal, CPerfCounterRegistry& counters, QWidget* parent = nullptr);
    ~CGenericPerfMonDlg() override;

    CGenericPerfMonLogic& Logic() { return *m_logic; }
    CChartSet& Charts() { return *m_charts; }
    QComboBox* CounterList(int trace) const { return m_counters.at(trace); }
    QComboBox* PortList(int trace) const { return m_ports.at(trace); }
    QCheckBox* AutoRangeBox(int trace) const { return m_autoRange.at(trace); }
    QLineEdit* MaxYEdit(int trace) const { return m_maxY.at(trace); }
    QPushButton* EnableButton() const { return m_enable; }
    // Re-reads the lists and states from the logic.
    void Refresh();

protected:
    void CloseLogic() override { m_logic->Close(); }
    void ApplyEdits() override;

private:
    void Build();
    void FillLists();
    void ApplyMaxY(int trace);

    CChartSet* m_charts;
    std::unique_ptr<CGenericPerfMonLogic> m_logic;
    std::array<QComboBox*, 4> m_counters{};
    std::array<QComboBox*, 4> m_ports{};
    std::array<QCheckBox*, 4> m_autoRange{};
    std::array<QLineEdit*, 4> m_maxY{};
    QPushButton* m_enable = nullptr;
    bool m_refreshing = false;
    size_t m_filledCounters = 0, m_filledPorts = 0;
};
