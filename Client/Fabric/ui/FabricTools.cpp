/*
 * Turns the menu commands on a PE or a connection into dialogs, downloads and a routing table
 * window. The command table gets the enabled and handler lambdas, and these ask m_context anew for
 * the PE and connection, so no selection is stored here. Handlers that pass the connection state
 * on first copy it into m_connected, because some of the windows take it by reference. Downloads,
 * a PE update and an accepted VDID change end in MapChanged, which tells the frame.
 */
#include "FabricTools.h"

#include "CommandTable.h"
#include "ContextMenuChoice.h"
#include "DialogVDIDs.h"
#include "IDTPortQuadDlg.h"
#include "MulticastDlg.h"
#include "MulticastDlgLogic.h"
#include "NetworkModel.h"
#include "ParametersDlg.h"
#include "PortSpeedDlg.h"
#include "Preferences.h"
#include "RoutingTableDlg.h"
#include "RoutingTableEditor.h"
#include "StringPrintf.h"
#include "UpdatePE.h"
#include "UserPrompt.h"
#include "WorkingDlg.h"

#include <QCursor>

CFabricTools::CFabricTools(QWidget* frame, CNetworkModel& model, CRioHal& hal, CPreferences& preferences,
                           std::function<ViewContext()> context, std::function<bool()> isConnected)
    : QObject(frame), m_frame(frame), m_model(model), m_hal(hal), m_preferences(preferences),
      m_context(std::move(context)), m_isConnected(std::move(isConnected))
{
}

// The PE is looked up again on each call, so the result follows the current context. It can be
// null, for instance when the context names no PE of the model.
CPEPrimitive* CFabricTools::ContextPE() const
{
    return m_model.ActivePEs.FindByID(m_context().PE);
}

bool CFabricTools::ContextSwitch() const
{
    const CPEPrimitive* pe = ContextPE();
    return pe && pe->IsSwitch();
}

// Anything other than PE1 is taken as the PE2 end, so the context PE must be one of the two. With
// PE1 4 at port 2, PE2 7 at port 5 and context PE 7, the results are port 5, farPE 4 and farPort
// 2. If both ends are on the same PE, the PE1 end is used. On false the outputs keep the caller's
// values.
bool CFabricTools::ContextEnd(int32_t& port, int32_t& farPE, int32_t& farPort) const
{
    const ViewContext context = m_context();
    const CConnectionPrimitive* c = m_model.ActiveConnections.GetAt(context.Connection);
    if (!c || context.Connection < 0)
        return false;
    const bool first = c->PE1 == context.PE;
    port = first ? c->PE1Port : c->PE2Port;
    farPE = first ? c->PE2 : c->PE1;
    farPort = first ? c->PE2Port : c->PE1Port;
    return true;
}

void CFabricTools::DeclareCommands(CCommandTable& table)
{
    table.AddAll(CommandList());
}

std::vector<CommandDef> CFabricTools::CommandList()
{
    // These conditions are copied into several rows and look at the context when they are called,
    // not when the list is built. They capture this, so the table must not call them once the tool
    // is gone.
    const auto onSwitch = WhenIdle([this] { return ContextSwitch(); });
    const auto onPE = WhenIdle([this] { return ContextPE() != nullptr; });
    return {
        // The PE popup of a switch.
        {.id = kEditRoutingTable,
         .text = "Routing Table &Edit...",
         .enabled = onSwitch,
         .handler = [this] { EditRoutingTable(); }},
        {.id = kConfigureMulticast,
         .text = "Multicast &Configure...",
         .enabled = onSwitch,
         .handler = [this] { ConfigureMulticast(); }},
        {.id = kMulticastDownload,
         .text = "Multicast &Download to Target",
         .enabled = WhenIdle([this] { return ContextSwitch() && m_isConnected(); }),
         .handler = [this] { DownloadMulticast(); }},
        {.id = kPortQuadMap,
         .text = "Port/Quad Map...",
         .enabled = WhenIdle([this] { return ContextSwitch() && m_isConnected(); }),
         .handler = [this] { ShowPortQuadMap(); }},
        // The PE popup of any PE.
        {.id = kConfigureVDIDs,
         .text = "Configure VDIDs...",
         .enabled = onPE,
         .handler = [this] { ConfigureVDIDs(); }},
        {.id = kUpdatePE,
         .text = "Update PE",
         .enabled = WhenIdle([this] { return ContextPE() != nullptr && m_isConnected(); }),
         .handler = [this] { RunUpdatePE(); }},
        // The connection popup.
        {.id = kConnectionRoutingTable,
         .text = "&Routing Table...",
         .enabled = [this] { return ContextSwitch(); },
         .handler = [this] { ShowRoutingTable(); }},
        {.id = kSetPortSpeed,
         .text = "Set Port Speed...",
         .enabled = onPE,
         .handler = [this] { SetPortSpeed(); }},
        // The frame's menus.
        {.id = kParameters,
         .text = "&Parameters...",
         .enabled = WhenIdle(),
         .handler = [this] { RunParametersDlg(m_frame, m_preferences); }},
        {.id = kMulticastDownloadAll,
         .text = "Multicast &Download All to Target",
         .enabled = WhenIdle([this] { return m_isConnected(); }),
         .handler = [this] { DownloadAllMulticast(); }},
    };
}

void CFabricTools::EditRoutingTable()
{
    m_connected = m_isConnected();
    RunRoutingTableEditor(m_frame, m_hal, m_model, ContextPE(), m_connected);
}

void CFabricTools::ConfigureMulticast()
{
    // The dialog's download command reads this flag by reference while the dialog runs, so it has
    // to be a member or something else that lives as long. It is a copy of the state at this
    // moment and doesn't follow m_isConnected by itself.
    m_connected = m_isConnected();
    if (CPEPrimitive* pe = ContextPE())
        RunMulticastDlg(m_frame, m_hal, m_model, *pe, m_connected);
}

void CFabricTools::DownloadMulticast()
{
    m_connected = m_isConnected();
    if (CPEPrimitive* pe = ContextPE())
        CMulticastDlgLogic(m_hal, m_model, *pe, m_connected).Download();
    // The frame is told whatever the download returned, and also when there was no PE.
    MapChanged();
}

void CFabricTools::ShowPortQuadMap()
{
    m_connected = m_isConnected();
    // The command is enabled for any connected switch; RunIDTPortQuadDlg itself returns without a
    // window when its logic refuses the PE.
    if (CPEPrimitive* pe = ContextPE())
        RunIDTPortQuadDlg(m_frame, m_hal, m_model, *pe, m_connected, m_preferences.UseRoutingTables());
}

void CFabricTools::SetPortSpeed()
{
    int32_t port = 0, farPE = -1, farPort = 0;
    // The command is enabled by the PE alone, so a missing connection has to be caught here.
    if (!ContextEnd(port, farPE, farPort))
        return;
    m_connected = m_isConnected();
    RunPortSpeedDlg(m_frame, m_hal, m_model, m_context().PE, port, farPE, farPort, m_connected);
}

void CFabricTools::ConfigureVDIDs()
{
    CPEPrimitive* pe = ContextPE();
    if (!pe)
        return;
    CDialogVDIDsLogic logic;
    logic.SetTarget(*pe, m_model.ActivePEs);
    logic.Start();
    CDialogVDIDs dialog(logic, m_frame);
    // Cancel leaves before Modified is set, so the map isn't marked as changed and the frame isn't
    // told.
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_model.Modified = true;
    MapChanged();
    // The connection is tested first, so the question doesn't appear offline and the change then
    // stays in the model only. Answering Yes tells the frame a second time, after the update.
    if (m_isConnected() && GetUserPrompt().MessageBox(
                               "Do you want to update the PE and routing tables based upon your changes to "
                               "the VDID configuration?",
                               "Update PE?", MB_YESNO | MB_ICONQUESTION) == IDYES)
        RunUpdatePE();
}

void CFabricTools::RunUpdatePE()
{
    if (const CPEPrimitive* pe = ContextPE())
        UpdatePE(m_hal, m_model, *pe);
    MapChanged();
}

void CFabricTools::DownloadAllMulticast()
{
    m_connected = m_isConnected();
    // The switches are collected first so that the progress range equals the number of steps: five
    // PEs of which three qualify give a range up to 3. The pointers are borrowed, as the model
    // keeps ownership.
    std::vector<CPEPrimitive*> switches;
    for (const auto& pe : m_model.ActivePEs)
        if (pe->IsSwitch() && !pe->IsDeleted() && pe->Multicast.MaxMasks > 0)
            switches.push_back(pe.get());
    CWorkingDlg working("Downloading all multicast definitions...");
    working.ShowCancelButton(true);
    working.SetProgressRange(1, 0, int32_t(switches.size()));
    for (CPEPrimitive* pe : switches)
    {
        working.StepProgress(1);
        // Nodes are shown counting from one, so the PE with ID 0 appears as Node 1.
        working.SetStatusText(StringPrintf("Processing Node %d.  Please wait...", pe->GetID() + 1));
        working.AddDetailLine("");
        // Checked between the progress step and the download, so a cancel noticed here skips this
        // switch but leaves the earlier ones downloaded.
        if (working.Cancelled())
            break;
        working.SetStatusText(
            StringPrintf("Downloading multicast configuration to Node %d.  Please wait...", pe->GetID() + 1));
        // A false result ends the whole run, not just this switch. MapChanged below still runs,
        // since earlier switches may have been done.
        if (!CMulticastDlgLogic(m_hal, m_model, *pe, m_connected).Download(&working))
            break;
    }
    MapChanged();
}

void CFabricTools::MapChanged() const
{
    // The callback is empty until SetMapChanged is called, and calling an empty std::function
    // throws.
    if (m_mapChanged)
        m_mapChanged();
}

void CFabricTools::AddMenuCommands(int32_t menu, QMenu* popup, CCommandTable& table)
{
    using M = MenuEntry;
    // A switch is a PE too, so it must be tested first or it would get the shorter menu of the
    // next branch. A PE menu without a PE, or any other menu value, adds nothing.
    if (menu == ContextMenuChoice::kPEMenu && ContextSwitch())
        table.AppendToMenu(popup,
                           M::SubMenu("", {M::Separator(), M::Command(kEditRoutingTable),
                                           M::Command(kConfigureMulticast), M::Command(kMulticastDownload),
                                           M::Command(kConfigureVDIDs), M::Command(kUpdatePE)}));
    else if (menu == ContextMenuChoice::kPEMenu && ContextPE())
        table.AppendToMenu(
            popup, M::SubMenu("", {M::Separator(), M::Command(kConfigureVDIDs), M::Command(kUpdatePE)}));
    else if (menu == ContextMenuChoice::kConnectionMenu)
        table.AppendToMenu(popup, M::SubMenu("", {M::Separator(), M::Command(kConnectionRoutingTable),
                                                  M::Command(kSetPortSpeed)}));
}

CRoutingTableDlg& CFabricTools::RoutingTableWindow()
{
    if (!m_window)
        m_window = new CRoutingTableDlg(m_frame);
    return *m_window;
}

void CFabricTools::ShowRoutingTable()
{
    const CPEPrimitive* pe = ContextPE();
    int32_t port = 0, farPE = -1, farPort = 0;
    if (!pe || !ContextEnd(port, farPE, farPort))
        return;
    const std::string caption = pe->HasPerPortRoutingTables ? StringPrintf("Port %d", port) : "All Ports";
    // An empty optional keeps "no default port" apart from a default port of 0.
    const std::optional<uint8_t> defaultPort =
        pe->HasDefaultPort() ? std::optional<uint8_t>(pe->GetDefaultPort()) : std::nullopt;
    CRoutingTableDlg& window = RoutingTableWindow();
    window.SetRoutingTable(pe->GetInputTable(port), caption, defaultPort);
    // show() returns at once, so the window can stay open; the next command refills the same
    // window and moves it to the mouse.
    window.move(QCursor::pos());
    window.show();
    window.activateWindow();
}
