#pragma once

#include "Tsi578PerfMonLogic.h"

#include "MonitorWindowOf.h"

#include <array>
#include <memory>

class CRioHal;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The Tsi57x performance monitor (dialog 253): four traces, each a programmable counter of a port set up
// here (event, counter, port, direction, priority filter) with its strip chart in counts per second.
// Modeless; closing hides it and leaves the counters programmed. A view over CTsi578PerfMonLogic.
class CTSI578PerfMonDlg : public CMonitorWindowOf<CTsi578PerfMonLogic>
{
    Q_OBJECT
public:
    explicit CTSI578PerfMonDlg(CRioHal& hal, QWidget* parent = nullptr);
    ~CTSI578PerfMonDlg() override;

    struct TraceControls
    {
        QComboBox* event = nullptr;
        QComboBox* counter = nullptr;
        QComboBox* port = nullptr;
        QRadioButton* in = nullptr;
        QRadioButton* out = nullptr;
        std::array<QCheckBox*, 4> priorities{};
        QCheckBox* autoRange = nullptr;
        QLineEdit* maxY = nullptr;
    };
    const TraceControls& Trace(int trace) const { return m_traces.at(trace); }
    void Refresh() override;

protected:
    void ApplyEdits() override;

private:
    QLayout* BuildTrace(int trace);
    void ConnectTrace(int trace);
    QLayout* LayOutTrace(const TraceControls& controls);
    void ApplyMaxY(int trace);

    std::array<TraceControls, 4> m_traces;
};
