#pragma once

#include "GenericPerfMonLogic.h"

#include "MonitorWindowOf.h"

#include <array>
#include <memory>

class CPerfCounterRegistry;
class CRioHal;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The generic performance monitor (dialog 250): four traces, each a counter of the device's catalogue
// on a port with its strip chart in counts per second. Modeless; closing hides it and frees it for
// another node. A view over CGenericPerfMonLogic.
class CGenericPerfMonDlg : public CMonitorWindowOf<CGenericPerfMonLogic>
{
    Q_OBJECT
public:
    CGenericPerfMonDlg(CRioHal& hal, CPerfCounterRegistry& counters, QWidget* parent = nullptr);
    ~CGenericPerfMonDlg() override;

    QComboBox* CounterList(int trace) const { return m_counters.at(trace); }
    QComboBox* PortList(int trace) const { return m_ports.at(trace); }
    QCheckBox* AutoRangeBox(int trace) const { return m_autoRange.at(trace); }
    QLineEdit* MaxYEdit(int trace) const { return m_maxY.at(trace); }
    // Re-reads the lists and states from the logic.
    void Refresh() override;

protected:
    void ApplyEdits() override;

private:
    void Build();
    QLayout* BuildTrace(int trace);
    void FillLists();
    void ApplyMaxY(int trace);

    std::array<QComboBox*, 4> m_counters{};
    std::array<QComboBox*, 4> m_ports{};
    std::array<QCheckBox*, 4> m_autoRange{};
    std::array<QLineEdit*, 4> m_maxY{};
    size_t m_filledCounters = 0, m_filledPorts = 0;
};
