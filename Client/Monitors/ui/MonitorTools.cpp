#include "MonitorTools.h"

#include "BitErrorRatesDlg.h"
#include "CommandTable.h"
#include "ConnectionPrimitive.h"
#include "ContextMenuChoice.h"
#include "GenericPerfMonDlg.h"
#include "LinkInfoDlg.h"
#include "LinkStatusReport.h"
#include "NetworkModel.h"
#include "Preferences.h"
#include "RioHal.h"
#include "TSI578PerfMonDlg.h"
#include "ThruputDlg.h"
#include "TrafficEfficiencyDlg.h"
#include "UserPrompt.h"

#include <algorithm>

namespace
{
void Show(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

// The window of the kind already set up for the node (and port), else the first unused one, else a new
// one; only a window not yet showing that node is set up for it.
template <typename Window, typename Same, typename Make, typename Target>
Window* Open(std::vector<Window*>& windows, Same same, Make make, Target target)
{
    auto it = std::ranges::find_if(windows, [&](Window* w) { return same(w->Logic()); });
    Window* window = it != windows.end() ? *it : nullptr;
    const bool fresh = window == nullptr;
    if (fresh)
    {
        auto unused = std::ranges::find_if(windows, [](Window* w) { return w->Logic().GetNode() == -1; });
        window = unused != windows.end() ? *unused : windows.emplace_back(make());
        target(*window);
    }
    Show(window);
    return window;
}

auto SamePort(int32_t id, int32_t port)
{
    return [id, port](const CPortMonitorLogic& l) { return l.GetNode() == id && l.GetPort() == port; };
}
} // namespace

CMonitorTools::CMonitorTools(QWidget* frame, CNetworkModel& model, CRioHal& hal, CPreferences& preferences,
                             CPerfCounterRegistry& counters, std::function<ViewContext()> context,
                             std::function<bool()> isConnected)
    : QObject(frame), m_frame(frame), m_model(model), m_hal(hal), m_preferences(preferences),
      m_counters(counters), m_context(std::move(context)), m_isConnected(std::move(isConnected))
{
}

CMonitorTools::~CMonitorTools() = default;

CPEPrimitive* CMonitorTools::ContextPE() const
{
    return m_model.ActivePEs.FindByID(m_context().PE);
}

int32_t CMonitorTools::ContextPEID() const
{
    const CPEPrimitive* pe = ContextPE();
    return pe ? pe->GetID() : -1;
}

bool CMonitorTools::ContextEnd(int32_t& port) const
{
    const ViewContext context = m_context();
    const CConnectionPrimitive* c =
        context.Connection < 0 ? nullptr : m_model.ActiveConnections.GetAt(context.Connection);
    if (!c)
        return false;
    port = c->PE1 == context.PE ? c->PE1Port : c->PE2Port;
    return true;
}

bool CMonitorTools::ContextSwitchEnd() const
{
    int32_t port = 0;
    const CPEPrimitive* pe = ContextPE();
    return pe && pe->IsSwitch() && ContextEnd(port);
}

bool CMonitorTools::ContextTsi500End() const
{
    const CPEPrimitive* pe = ContextPE();
    return ContextSwitchEnd() && pe->VendorID == 0x000D && pe->DeviceID == CPortMonitorLogic::kTsi500;
}

void CMonitorTools::DeclareCommands(CCommandTable& table)
{
    auto pe = [this] { return ContextPEID(); };
    table.Add({.id = kIdtPerformanceMonitor,
               .text = "Performance Monitor...",
               .enabled = WhenIdle([this] { return ContextPE() != nullptr; }),
               .handler = [this, pe] { OpenGenericMonitor(pe()); }});
    table.Add({.id = kTundraPerformanceMonitor,
               .text = "Performance Monitor...",
               .enabled = WhenIdle([this] { return ContextPE() != nullptr; }),
               .handler = [this, pe] { OpenTsi57xMonitor(pe()); }});
    auto withEnd = [this, pe](auto open)
    {
        return [this, pe, open]
        {
            int32_t port = 0;
            if (ContextEnd(port))
                (this->*open)(pe(), port);
        };
    };
    table.Add({.id = kTrafficEfficiency,
               .text = "&Traffic Efficiency...",
               .enabled = WhenIdle([this] { return ContextSwitchEnd(); }),
               .handler = withEnd(&CMonitorTools::OpenTrafficEfficiency)});
    table.Add({.id = kThroughput,
               .text = "T&hroughput...",
               .enabled = WhenIdle([this] { return ContextSwitchEnd(); }),
               .handler = withEnd(&CMonitorTools::OpenThroughput)});
    table.Add({.id = kBitErrorRate,
               .text = "&Bit Error Rate...",
               .enabled = WhenIdle([this] { return ContextTsi500End(); }),
               .handler = withEnd(&CMonitorTools::OpenBitErrorRates)});
    auto connectedEnd = [this]
    {
        int32_t port = 0;
        return m_isConnected() && ContextPE() && ContextEnd(port);
    };
    table.Add(
        {.id = kLinkStatus, .text = "&Link Status...", .enabled = WhenIdle(connectedEnd), .handler = [this] {
             ShowLinkStatus();
         }});
    table.Add({.id = kResyncAckIDs,
               .text = "Re-sync &AckIDs",
               .enabled = WhenIdle(connectedEnd),
               .handler = [this] { ResyncContextAckIDs(); }});
}

void CMonitorTools::ShowLinkStatus()
{
    int32_t port = 0;
    if (ContextEnd(port))
        if (std::unique_ptr<CLinkInfoDlg> dialog = MakeLinkStatus(ContextPEID(), port))
            dialog->exec();
}

void CMonitorTools::ResyncContextAckIDs()
{
    int32_t port = 0;
    if (ContextEnd(port))
        ShowMessage(ResyncAckIDs(ContextPEID(), port));
}

void CMonitorTools::AddMenuCommands(int32_t menu, QMenu* popup, CCommandTable& table)
{
    using M = MenuEntry;
    if (menu == ContextMenuChoice::kConnectionMenu)
        table.AppendToMenu(popup,
                           M::SubMenu("", {M::Separator(), M::Command(kLinkStatus), M::Command(kResyncAckIDs),
                                           M::Separator(), M::Command(kTrafficEfficiency),
                                           M::Command(kBitErrorRate), M::Command(kThroughput)}));
}

CGenericPerfMonDlg* CMonitorTools::OpenGenericMonitor(int32_t id)
{
    CPEPrimitive* pe = TargetOf(id);
    return pe ? Open(
                    m_generic, [id](const CGenericPerfMonLogic& l) { return l.GetNode() == id; },
                    [this] { return new CGenericPerfMonDlg(m_hal, m_counters, m_frame); },
                    [this, pe](CGenericPerfMonDlg& w)
                    {
                        w.Logic().SetTarget(pe, &m_model.ActivePEs, &m_model.ActiveConnections, &m_connected);
                        w.Logic().BuildCatalogue(pe->VendorID, pe->DeviceID);
                    })
              : nullptr;
}

CTSI578PerfMonDlg* CMonitorTools::OpenTsi57xMonitor(int32_t id)
{
    CPEPrimitive* pe = TargetOf(id);
    return pe ? Open(
                    m_tsi57x, [id](const CTsi578PerfMonLogic& l) { return l.GetNode() == id; },
                    [this] { return new CTSI578PerfMonDlg(m_hal, m_frame); },
                    [this, pe](CTSI578PerfMonDlg& w) {
                        w.Logic().SetTarget(pe, &m_model.ActivePEs, &m_model.ActiveConnections, &m_connected);
                    })
              : nullptr;
}

CThruputDlg* CMonitorTools::OpenThroughput(int32_t id, int32_t port)
{
    CPEPrimitive* pe = TargetOf(id);
    return pe ? Open(
                    m_throughput, SamePort(id, port),
                    [this]
                    {
                        auto* w = new CThruputDlg(m_hal, m_frame);
                        if (m_writer)
                            w->SetReportWriter(m_writer);
                        return w;
                    },
                    [this, pe, port](CThruputDlg& w) {
                        w.Logic().SetTarget(pe, port, &m_model.ActivePEs, &m_model.ActiveConnections,
                                            &m_connected);
                    })
              : nullptr;
}

CTrafficEfficiencyDlg* CMonitorTools::OpenTrafficEfficiency(int32_t id, int32_t port)
{
    CPEPrimitive* pe = TargetOf(id);
    return pe ? Open(
                    m_efficiency, SamePort(id, port),
                    [this]
                    {
                        auto* w =
                            new CTrafficEfficiencyDlg(m_hal, m_preferences.GetDefaultRioBandwidth(), m_frame);
                        if (m_writer)
                            w->SetReportWriter(m_writer);
                        return w;
                    },
                    [this, pe, port](CTrafficEfficiencyDlg& w) {
                        w.Logic().SetTarget(pe, port, &m_model.ActivePEs, &m_model.ActiveConnections,
                                            &m_connected);
                    })
              : nullptr;
}

CBitErrorRatesDlg* CMonitorTools::OpenBitErrorRates(int32_t id, int32_t port)
{
    CPEPrimitive* pe = TargetOf(id);
    return pe ? Open(
                    m_bitErrorRates,
                    [id, port](const CBitErrorRatesLogic& l)
                    { return l.GetNode() == id && l.GetPort() == port; },
                    [this]
                    {
                        auto* w = new CBitErrorRatesDlg(m_hal, m_frame);
                        if (m_writer)
                            w->SetReportWriter(m_writer);
                        return w;
                    },
                    [this, pe, port](CBitErrorRatesDlg& w) {
                        w.Logic().SetTarget(pe, port, &m_model.ActivePEs, &m_model.ActiveConnections,
                                            &m_connected);
                    })
              : nullptr;
}

std::unique_ptr<CLinkInfoDlg> CMonitorTools::MakeLinkStatus(int32_t id, int32_t port)
{
    const CPEPrimitive* pe = m_model.ActivePEs.FindByID(id);
    if (!pe)
        return nullptr;
    CLinkStatusReport report(m_hal, m_model.ActivePEs, m_model.ActiveConnections);
    auto dialog = std::make_unique<CLinkInfoDlg>(m_frame);
    dialog->setWindowTitle(QString::fromStdString(CLinkStatusReport::Title(*pe, port)));
    for (const CLinkStatusReport::TextRun& run : report.Build(*pe, static_cast<uint8_t>(port)))
        dialog->AddText(run.text, run.bold, false, false, run.indent, run.colour, run.lineEnd);
    return dialog;
}

std::string CMonitorTools::ResyncAckIDs(int32_t id, int32_t port)
{
    const CPEPrimitive* pe = m_model.ActivePEs.FindByID(id);
    if (!pe)
        return "Unable to access PE.";
    CLinkStatusReport report(m_hal, m_model.ActivePEs, m_model.ActiveConnections);
    return report.ResyncAckIDs(*pe, static_cast<uint8_t>(port));
}

// The PE of the map a monitor opens on, with the connection's state taken now.
CPEPrimitive* CMonitorTools::TargetOf(int32_t id)
{
    m_connected = m_isConnected();
    return m_model.ActivePEs.FindByID(id);
}

void CMonitorTools::SetReportWriter(PerfMonReportWriter writer)
{
    m_writer = std::move(writer);
    for (CThruputDlg* w : m_throughput)
        w->SetReportWriter(m_writer);
    for (CTrafficEfficiencyDlg* w : m_efficiency)
        w->SetReportWriter(m_writer);
    for (CBitErrorRatesDlg* w : m_bitErrorRates)
        w->SetReportWriter(m_writer);
}

void CMonitorTools::Update(bool connected)
{
    const bool lost = m_connected && !connected;
    m_connected = connected;
    if (lost)
        CloseAll();
}

void CMonitorTools::CloseAll()
{
    for (CGenericPerfMonDlg* w : m_generic)
        w->OnClose();
    for (CTSI578PerfMonDlg* w : m_tsi57x)
        w->OnClose();
    for (CThruputDlg* w : m_throughput)
        w->OnClose();
    for (CTrafficEfficiencyDlg* w : m_efficiency)
        w->OnClose();
    for (CBitErrorRatesDlg* w : m_bitErrorRates)
        w->OnClose();
}
