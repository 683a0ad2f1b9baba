#pragma once

#include "PerfMonReportData.h"
#include "ViewContext.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCommandTable;
class CBitErrorRatesDlg;
class CGenericPerfMonDlg;
class CLinkInfoDlg;
class CNetworkModel;
class CPEPrimitive;
class CPerfCounterRegistry;
class CPreferences;
class CRioHal;
class CThruputDlg;
class CTrafficEfficiencyDlg;
class CTSI578PerfMonDlg;
class QMenu;
class QWidget;

// The performance monitors of the main frame: the counter monitors of the PE menu ("Performance
// Monitor..." of the IDT and Tundra switches) and the throughput and traffic-efficiency monitors of the
// connection menu. Each kind keeps its windows for the life of the program: a window shown for the same
// node (and port) comes up again, one closed is reused for the next, and a new one is made only when
// none is free. All close when the connection closes.
class CMonitorTools : public QObject
{
    Q_OBJECT
public:
    static constexpr int32_t kIdtPerformanceMonitor = 33041;
    static constexpr int32_t kTundraPerformanceMonitor = 33042;
    static constexpr int32_t kTrafficEfficiency = 32924;
    static constexpr int32_t kThroughput = 32928;
    static constexpr int32_t kBitErrorRate = 32925;
    static constexpr int32_t kLinkStatus = 32990;
    static constexpr int32_t kResyncAckIDs = 34008;

    CMonitorTools(QWidget* frame, CNetworkModel& model, CRioHal& hal, CPreferences& preferences,
                  CPerfCounterRegistry& counters, std::function<ViewContext()> context,
                  std::function<bool()> isConnected);
    ~CMonitorTools() override;

    void DeclareCommands(CCommandTable& table);
    // Adds the connection menu's monitors (the PE menu offers its own by the device's identity).
    void AddMenuCommands(int32_t menu, QMenu* popup, CCommandTable& table);
    // The connection changed: every monitor closes when it went away.
    void Update(bool connected);
    // Where the throughput and traffic-efficiency monitors' Report button sends its data.
    void SetReportWriter(PerfMonReportWriter writer);

    CGenericPerfMonDlg* OpenGenericMonitor(int32_t pe);
    CTSI578PerfMonDlg* OpenTsi57xMonitor(int32_t pe);
    CThruputDlg* OpenThroughput(int32_t pe, int32_t port);
    CTrafficEfficiencyDlg* OpenTrafficEfficiency(int32_t pe, int32_t port);
    CBitErrorRatesDlg* OpenBitErrorRates(int32_t pe, int32_t port);
    // The link status report of the connection end, in a dialog not yet shown ("Link Status..." shows it
    // modally); nullptr for a PE that is not on the map.
    std::unique_ptr<CLinkInfoDlg> MakeLinkStatus(int32_t pe, int32_t port);
    // "Re-sync AckIDs": the message it ends with.
    std::string ResyncAckIDs(int32_t pe, int32_t port);

    const std::vector<CGenericPerfMonDlg*>& GenericMonitors() const { return m_generic; }
    const std::vector<CTSI578PerfMonDlg*>& Tsi57xMonitors() const { return m_tsi57x; }
    const std::vector<CThruputDlg*>& ThroughputMonitors() const { return m_throughput; }
    const std::vector<CTrafficEfficiencyDlg*>& EfficiencyMonitors() const { return m_efficiency; }
    const std::vector<CBitErrorRatesDlg*>& BitErrorRateMonitors() const { return m_bitErrorRates; }

private:
    CPEPrimitive* ContextPE() const;
    int32_t ContextPEID() const; // -1 without a PE
    CPEPrimitive* TargetOf(int32_t id);
    bool ContextEnd(int32_t& port) const;
    bool ContextSwitchEnd() const;
    // The Tsi500 port block the bit-error-rate monitor reads: other devices hold other registers there.
    bool ContextTsi500End() const;
    void CloseAll();
    // The connection popup's link status and ackID re-synchronisation of the context PE's port.
    void ShowLinkStatus();
    void ResyncContextAckIDs();

    QWidget* m_frame;
    CNetworkModel& m_model;
    CRioHal& m_hal;
    CPreferences& m_preferences;
    CPerfCounterRegistry& m_counters;
    std::function<ViewContext()> m_context;
    std::function<bool()> m_isConnected;
    bool m_connected = false;
    PerfMonReportWriter m_writer;
    std::vector<CGenericPerfMonDlg*> m_generic;
    std::vector<CTSI578PerfMonDlg*> m_tsi57x;
    std::vector<CThruputDlg*> m_throughput;
    std::vector<CTrafficEfficiencyDlg*> m_efficiency;
    std::vector<CBitErrorRatesDlg*> m_bitErrorRates;
};
