/*
 * Holds the main frame's state apart from any window: the network map, the link to a probe or
 * board, and the title and pane texts. Menu actions change the model or the link and then report
 * through CFrameWindow, which repaints and reads the texts again. Actions that replace the map ask
 * about unsaved changes first. Connecting runs from the dialog through ConnectTarget to either a
 * host PE already in the map or a newly created, drawn and explored one. m_connected, m_parameter
 * and m_dialogKind describe the link and are what host PEs are matched against.
 */
#include "MainFrameLogic.h"

#include "DrawPE.h"
#include "ExchangeScope.h"
#include "FileChooser.h"
#include "FrameCommands.h"
#include "FrameTexts.h"
#include "FrameWindow.h"
#include "MacroManager.h"
#include "NumberNotation.h"
#include "Preferences.h"
#include "ProbeMessageType.h"
#include "ProbeProtocol.h"
#include "RegisterInfoCache.h"
#include "RioHal.h"
#include "ScriptEvents.h"
#include "SettingsStore.h"
#include "StatusText.h"
#include "UserPrompt.h"
#include "WaitCursor.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace
{
// Passed as the destination ID in the HAL calls here that are aimed at the host itself.
constexpr uint32_t kHostDestID = 0xFFFFFFFF;
constexpr uint32_t kFeaturesCar = 0x10;
constexpr uint32_t kBridge = 1u << 31, kMemory = 1u << 30, kProcessor = 1u << 29, kSwitch = 1u << 28;
// The processor bit is left out on purpose of the mask: a host that is only a processor starts no
// discovery around it.
constexpr uint32_t kHasSurroundings = kBridge | kMemory | kSwitch;
constexpr int32_t kHostX = 100, kHostY = 150;
// The view scrolls a little past the map's edge.
constexpr int32_t kScrollMargin = 30;

const char kUntitled[] = "Tarnwick - Untitled";
const char kTitlePrefix[] = "Tarnwick 4 - ";
const char kDisconnectQuestion[] = "Are you sure you want to disconnect?";

// The map file to open or to save to; false when the person cancels.
bool ChooseMapPath(bool save, std::string& path)
{
    FileChooserRequest request;
    request.filter = "Tarnwick Network Map Files (*.twm)|*.twm|All Files|*.*||";
    request.defaultExtension = "twm";
    // The path is both input and output: the chooser starts from it and puts the choice in it.
    // SaveTo passes the map's present path, so Save As starts there.
    request.initialPath = path;
    request.save = save;
    return GetFileChooser().Choose(request, path);
}

bool IsDirectLink(int32_t kind)
{
    // These two kinds get no disconnect message in DisconnectTarget, and OnConnectToPE hands them
    // to the Connect command.
    return kind == CONN_JTAG || kind == CONN_I2C;
}

// A map size as the view can scroll over it: never negative, never past what an int holds.
int32_t ScrollExtent(int32_t size)
{
    // The sum is made in 64 bits so that a huge map cannot overflow. A size of 1000 gives 1030, -5
    // gives 30, and 2147483647 stays as it is.
    const int64_t extent = int64_t(std::max(size, 0)) + kScrollMargin;
    return int32_t(std::min<int64_t>(extent, std::numeric_limits<int32_t>::max()));
}
} // namespace

CMainFrameLogic::CMainFrameLogic(CFrameWindow& window, CRioHal& hal, CRegisterInfoCache& registerCache,
                                 CPreferences& preferences, CMacroManager& macros)
    : m_window(window), m_hal(hal), m_registerCache(registerCache), m_preferences(preferences),
      m_macros(macros)
{
    m_model.Reset();
    // The texts are set directly, not through SetTitle or UpdateMapSize, because those call the
    // window, and a window that creates this object in its own constructor may not be ready for
    // that.
    m_title = kUntitled;
    m_connectionText = NotConnectedText();
    m_transportText = TransportTypeText(GetDefaultDestIDSize());
    m_recent.Read();
    m_mapSizeText = ::MapSizeText(m_model.GetMapWidth(false), m_model.GetMapHeight(false));
    // The callback captures this, so the subscription has to be kept and ended in the destructor.
    m_exchangeListener = CExchangeScope::SubscribeReturned([this] { NoticeClosedLink(); });
}

CMainFrameLogic::~CMainFrameLogic()
{
    // Unsubscribing comes first, so that no exchange ending from here on calls into an object that
    // is going away. The HAL then lets go of m_connection, a member that dies with this object.
    CExchangeScope::Unsubscribe(m_exchangeListener);
    m_hal.SetConnection(nullptr);
    if (m_connection.IsConnected())
    {
        m_connection.Shutdown();
        m_connection.Disconnect();
    }
}

void CMainFrameLogic::SetHostDiscovery(CHostDiscovery* discovery)
{
    // Null selects m_noDiscovery, so the connect steps can call through m_discovery without a
    // check.
    m_discovery = discovery ? discovery : &m_noDiscovery;
}

// ---- Documents ----

bool CMainFrameLogic::NewMap(bool keepConnection)
{
    // When the person cancels or the save fails, map, title and link all stay as they are.
    if (!QuerySaveMap())
        return false;
    // QueryNewMapForHost keeps the connection, since the link it has just opened is meant for the
    // new map.
    if (!keepConnection)
        DisconnectTarget();
    ResetMap();
    SetTitle(kUntitled);
    return true;
}

void CMainFrameLogic::ResetMap()
{
    // Nothing is asked here, so callers run QuerySaveMap first. The undo history belongs to the
    // map being dropped and goes with it.
    m_model.Modified = false;
    m_undo.Clear();
    m_model.Reset();
    UpdateMapSize();
    m_window.RepaintView();
}

// True means the caller may replace the map: nothing was changed, the changes were saved, or the
// person chose No. False covers Cancel, a cancelled file chooser and a failed save, so changes are
// not lost in those cases.
bool CMainFrameLogic::QuerySaveMap()
{
    if (!m_model.Modified)
        return true;
    const int32_t answer =
        ShowMessage("Save changes to the current network map?", MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDCANCEL)
        return false;
    // A map that has no file yet needs a path first, so Yes can lead on to the file chooser.
    if (answer == IDYES)
        return SaveTo(m_model.GetPathName().empty());
    return true;
}

void CMainFrameLogic::OnOpen()
{
    if (QuerySaveMap())
        OpenMap({});
}

bool CMainFrameLogic::OpenMap(const std::string& path)
{
    // An empty path asks for a file. The question about unsaved changes is the caller's task;
    // OnOpen and OpenRecentFile both ask it before they come here.
    std::string chosen = path;
    if (chosen.empty() && !ChooseMapPath(false, chosen))
        return false;
    bool read = false;
    {
        CWaitCursor wait;
        read = m_model.OpenFile(chosen);
    }
    if (!read)
    {
        // A file that cannot be read leads to NewMap, which closes the link and starts an untitled
        // map unless its own save question stops it. The caller gets false either way.
        NewMap(false);
        return false;
    }
    OpenedMap(chosen);
    return true;
}

void CMainFrameLogic::OpenedMap(const std::string& path)
{
    m_undo.Clear();
    m_model.Modified = false;
    // The link belonged to the map that was just replaced.
    DisconnectTarget();
    m_recent.Add(path);
    m_recent.Write();
    SetTitleFromFile();
    // The active map has to be showing before UpdateMapSize runs, because that measures whichever
    // map is shown.
    m_model.ShowTemplateMap(false);
    m_registerCache.LoadForNetwork(m_model.ActivePEs);
    UpdateMapSize();
    m_window.RepaintView();
}

bool CMainFrameLogic::OpenRecentFile(int index)
{
    // The index is checked before the save question, so a stale menu entry asks nothing.
    if (index < 0 || index >= m_recent.GetCount() || !QuerySaveMap())
        return false;
    // The path is copied because a successful open adds to the recent list, which can move its
    // entries.
    const std::string path = m_recent.GetPath(index);
    if (OpenMap(path))
        return true;
    // The index still fits here: only OpenedMap changes the list on the way, and it runs only
    // after a successful read. An entry that does not open is dropped.
    m_recent.Remove(index);
    m_recent.Write();
    Changed();
    return false;
}

bool CMainFrameLogic::SaveMap()
{
    return SaveTo(m_model.GetPathName().empty());
}

bool CMainFrameLogic::SaveMapAs()
{
    return SaveTo(true);
}

// With askPath the map is written under the chosen path, otherwise to its own file. A cancelled
// chooser or failed write returns false and leaves the title and the modified mark alone, so the
// next close asks again.
bool CMainFrameLogic::SaveTo(bool askPath)
{
    std::string path = m_model.GetPathName();
    if (askPath && !ChooseMapPath(true, path))
        return false;
    bool saved = false;
    {
        CWaitCursor wait;
        saved = askPath ? m_model.SaveAs(path) : m_model.Save();
    }
    if (!saved)
        return false;
    m_model.Modified = false;
    SetTitleFromFile();
    return true;
}

// The close box and Exit both come here. Exit ends the window without a question on the system this
// was designed after; here it asks as closing does, so no change is lost unasked.
bool CMainFrameLogic::QueryClose()
{
    if (!QuerySaveMap())
        return false;
    // After the answer No the map still counts as modified; ResetMap clears that mark.
    ResetMap();
    return true;
}

void CMainFrameLogic::CaptureActiveMapAsTemplate()
{
    // The question is asked only when there is a template PE or connection to lose.
    const bool templateEmpty =
        m_model.TemplatePEs.GetCount() == 0 && m_model.TemplateConnections.GetCount() == 0;
    if (!templateEmpty &&
        ShowMessage("Do you want to overwrite the existing template?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_model.CaptureActiveMapAsTemplate();
    m_window.RepaintView();
    SetModified();
    Changed();
}

void CMainFrameLogic::SetTransportType(bool large)
{
    // Large gives 16-bit IDs and "TT=Large", small gives 8-bit IDs and "TT=Small". CreateHostPE
    // reads this default for later hosts, and the loop below brings the PEs of both maps into
    // line.
    SetDefaultDestIDSize(large ? 16 : 8);
    // The requests of the tools outside discovery carry the chosen ID size.
    m_hal.SetUseLongDestIDs(large);
    m_transportText = TransportTypeText(large ? 16 : 8);
    for (CPEList* list : {&m_model.ActivePEs, &m_model.TemplatePEs})
        for (const auto& pe : *list)
            pe->UseLongIDs = large;
    m_window.RepaintView();
    SetModified();
    Changed();
    ShowMessage("Please note that you may need to regenerate routing tables, and possibly re-enumerate\n"
                "after changing Transport Type as some destination IDs may have changed.");
}

// The global function of the same name is called with its scope operator; without it this method
// would call itself without end.
void CMainFrameLogic::SetDefaultBase(int base)
{
    ::SetDefaultBase(base);
    Changed();
}

void CMainFrameLogic::UpdateMapSize()
{
    // The map being shown is the one measured. For 1000 x 800 the view scrolls over 1030 x 830,
    // while the pane shows the size without the margin.
    const bool templateMap = m_model.ShowingTemplate;
    const int32_t width = m_model.GetMapWidth(templateMap);
    const int32_t height = m_model.GetMapHeight(templateMap);
    m_window.SetViewScrollSize(ScrollExtent(width), ScrollExtent(height));
    m_mapSizeText = ::MapSizeText(width, height);
    Changed();
}

void CMainFrameLogic::SetPointerPositionText(const std::string& text)
{
    m_pointerText = text;
    Changed();
}

void CMainFrameLogic::SetMapSizeText(const std::string& text)
{
    // The text stands until the next UpdateMapSize writes the measured size over it.
    m_mapSizeText = text;
    Changed();
}

bool CMainFrameLogic::DrawWaterMark()
{
    return m_preferences.WaterMark();
}

bool CMainFrameLogic::DrawWordMark()
{
    return m_preferences.WordMark();
}

void CMainFrameLogic::SetStatusMessage(const std::string& text)
{
    m_statusMessage = text;
    Changed();
}

std::string CMainFrameLogic::ConnectMenuText() const
{
    // The part after the tab is the shortcut column of the menu item. The wording follows
    // m_connected, so it changes only once the server has answered.
    return m_connected ? "Disconnect...\tAlt+C" : "Connect...\tAlt+C";
}

void CMainFrameLogic::SetTitleFromFile()
{
    SetTitle(kTitlePrefix + m_model.GetFileName());
}

void CMainFrameLogic::SetTitle(const std::string& title)
{
    m_title = title;
    Changed();
}

void CMainFrameLogic::Changed()
{
    // This tells the window only that something changed; set the new value before calling it.
    m_window.FrameStateChanged();
}

// ---- Connection ----

bool CMainFrameLogic::ConnectTarget(int32_t dialogKind, uint32_t parameter)
{
    // An existing link is not replaced here: callers disconnect first.
    if (m_connected)
        return false;
    // An unknown dialog kind, such as 0 or 10, gives -1 and is turned away before the link is
    // touched.
    const int32_t kind = TransportKindForDialog(dialogKind);
    if (kind < 0)
        return false;
    int32_t status = 0;
    {
        // A failure the link reports is shown when the exchange has returned, not in the middle of it.
        CExchangeScope exchange;
        if (!m_connection.Connect(kind, parameter))
            return false;
        // GetServerInfo talks through this connection, so the HAL needs it first. m_connected is
        // still false, which keeps NoticeClosedLink quiet if the link closes during these first
        // exchanges.
        m_hal.SetConnection(&m_connection);
        uint32_t mask = 0;
        status = m_hal.GetServerInfo(m_hostInfo, mask);
    }
    // The link may still be open on this return although m_connected is false. OnConnect and
    // OnConnectToPE therefore call DisconnectTarget after a failure.
    if (status != 0)
    {
        ShowMessage(StatusCodeToText(status), MB_OK | MB_ICONERROR);
        return false;
    }
    // An old server gets a warning but is still connected.
    const std::string warning = ServerVersionWarning(m_hostInfo.serverMajor, m_hostInfo.serverMinor);
    if (!warning.empty())
        ShowMessage(warning, MB_OK | MB_ICONWARNING);
    m_connected = true;
    // The parameter and the kind outlive the link: ForgetLink leaves them, and DisconnectFromHost
    // uses them afterwards to find the host PE.
    m_parameter = parameter;
    m_dialogKind = dialogKind;
    m_connectionText = ConnectionPaneText(dialogKind, parameter, m_connection.GetI2CAddress());
    Changed();
    return true;
}

bool CMainFrameLogic::DisconnectTarget()
{
    // The link itself is tested and not m_connected, so that one left open by a failed
    // ConnectTarget is closed too.
    if (!m_connection.IsConnected())
        return false;
    // Macros hear of it while the link still works, and only when the connection had been
    // completed.
    if (m_connected)
        m_macros.FireEvent(ScriptEvents::kWillDisconnect);
    {
        CExchangeScope exchange;
        // The message has to go out before the link is shut down. JTAG and I2C links are closed
        // without it.
        if (!IsDirectLink(m_connection.GetKind()))
            CProbeProtocol(m_connection).SendHeader(MSG_DISCONNECT, 0);
        m_connection.Shutdown();
        m_connection.Disconnect();
        m_hal.SetConnection(nullptr);
        m_connected = false; // closed on purpose, before the exchange's end is noticed
    }
    ForgetLink();
    return true;
}

void CMainFrameLogic::ForgetLink()
{
    m_connectionText = NotConnectedText();
    m_connected = false;
    // The history must not undo the link's own changes to the map (the host PE it added).
    m_undo.Clear();
    Changed();
}

// The link closes itself after a reply it cannot keep in step with (the user has been told why):
// the window must not go on saying it is connected.
void CMainFrameLogic::NoticeClosedLink()
{
    // This runs whenever an exchange has returned. Only a link that closed while m_connected is
    // still true passes, and ForgetLink then clears the flag, so the work is done once per lost
    // link.
    if (!m_connected || m_connection.IsConnected())
        return;
    m_hal.SetConnection(nullptr);
    for (const auto& pe : m_model.ActivePEs)
        if (pe->IsProbeHost && pe->ServerAddress == m_parameter && pe->ConnectionType == m_dialogKind)
            pe->IsConnected = false;
    ForgetLink();
    MarkHostDrawings();
    m_window.RepaintView();
}

void CMainFrameLogic::OnConnect()
{
    // The command is a toggle: with a link up it offers to disconnect and never opens the dialog.
    if (m_connected)
    {
        if (ShowMessage(kDisconnectQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES)
            DisconnectFromHost();
        return;
    }
    int32_t dialogKind = 0;
    uint32_t parameter = 0;
    if (!m_window.RunConnectDialog(dialogKind, parameter))
        return;
    // The serial, JTAG, I2C or PCIe settings go into the connection before ConnectTarget opens it.
    StoreLinkDetails(dialogKind, parameter);
    if (!ConnectTarget(dialogKind, parameter))
    {
        DisconnectTarget();
        return;
    }
    // Connecting changes the map; an undo must not reach back past it.
    m_undo.Clear();
    // A host already in the map is marked connected again, with no new PE and no discovery.
    if (AdoptStoredHost())
        return;
    // Without a new map the new host has no place, so the link just opened is closed again.
    if (!QueryNewMapForHost())
    {
        DisconnectTarget();
        return;
    }
    {
        CExchangeScope exchange;
        uint32_t features = 0;
        // A failed read counts as no features: the host is then treated as an endpoint that is not
        // a switch, and DiscoverAroundHost does nothing.
        if (m_hal.MaintRead(0, kHostDestID, 0, kFeaturesCar, &features, 1, 4, 2) != 0)
            features = 0;
        // The order matters: discovery needs the host in the model, and drawing the host first
        // puts its node ahead of those found later, which GroupProbeAndPartner relies on when it
        // takes the first two.
        CPEPrimitive& host = CreateHostPE(features);
        PlaceHostNode(host);
        DiscoverAroundHost(host, features);
        GroupProbeAndPartner(host);
    }
    m_window.RepaintView();
    SetModified();
    Changed();
    // The event comes last, so macros find the finished map.
    m_macros.FireEvent(ScriptEvents::kDidConnect);
}

void CMainFrameLogic::ShowRouteDialog(int32_t firstPE, int32_t secondPE, bool visible)
{
    m_window.ShowRouteDialog(firstPE, secondPE, visible);
}

bool CMainFrameLogic::RunCommand(int32_t commandId)
{
    // The two PE commands are handled here and the rest go to the window's tables. True means the
    // command was taken, not that it succeeded.
    if (commandId == FrameCommand::kConnectToPE)
        OnConnectToPE();
    else if (commandId == FrameCommand::kDisconnectPE)
        OnDisconnectPE();
    else
        return m_window.RunWindowCommand(commandId);
    return true;
}

void CMainFrameLogic::OnConnectToPE()
{
    // On a JTAG or I2C link this acts as the Connect command, which offers to disconnect while
    // m_connected is set.
    if (m_connection.IsConnected() && IsDirectLink(m_connection.GetKind()))
    {
        OnConnect();
        return;
    }
    // The present host is looked up before disconnecting, because ConnectedHostOfLink returns null
    // once m_connected is false.
    if (CPEPrimitive* current = ConnectedHostOfLink())
    {
        if (ShowMessage("Disconnect from current target?", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        DisconnectTarget();
        current->IsConnected = false;
    }
    CPEPrimitive* pe = SelectedPE();
    if (!pe)
        return;
    // The old host is drawn as disconnected now, since the attempt below can fail and return.
    MarkHostDrawings();
    // The link details the PE was reached through are handed on as the Connect command does, and a
    // link left half open by a failure is closed, so the next attempt does not find it in use.
    StoreLinkDetails(pe->ConnectionType, pe->ServerAddress);
    if (!ConnectTarget(pe->ConnectionType, pe->ServerAddress))
    {
        DisconnectTarget();
        return;
    }
    m_undo.Clear();
    pe->IsConnected = true;
    m_macros.FireEvent(ScriptEvents::kDidConnect);
    MarkHostDrawings();
    m_window.RepaintView();
}

void CMainFrameLogic::OnDisconnectPE()
{
    if (ShowMessage(kDisconnectQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CPEPrimitive* pe = SelectedPE();
    if (!pe)
        return;
    DisconnectTarget();
    pe->IsConnected = false;
    MarkHostDrawings();
    m_window.RepaintView();
}

CPEPrimitive* CMainFrameLogic::SelectedPE() const
{
    int pos = 0;
    // A node refers to its PE by ID, which is looked up in the list of the map being shown. The
    // result is null when no PE node is selected.
    const CDrawPrimitive* node = m_model.GetFirstSelected(CDrawPrimitive::kPENode, false, pos);
    return node ? m_model.CurrentPEs().FindByID(node->AssociatedPrimitive) : nullptr;
}

CPEPrimitive* CMainFrameLogic::ConnectedHostOfLink() const
{
    if (!m_connected)
        return nullptr;
    // The PE stays owned by the model; the pointer is good only while the PE is in the list.
    for (const auto& pe : m_model.ActivePEs)
        if (pe->IsConnected && IsHostOfThisLink(*pe))
            return pe.get();
    return nullptr;
}

void CMainFrameLogic::StoreLinkDetails(int32_t dialogKind, uint32_t parameter)
{
    // For kinds 5 to 9 the parameter is a setting of the link and is stored ahead of connecting.
    // Kinds 1 to 4 need nothing here, as ConnectTarget passes the parameter itself.
    switch (dialogKind)
    {
    case 5:
        m_connection.SetSerialParams(static_cast<int32_t>(parameter));
        break;
    case 6:
        m_connection.SetJtagDevice(static_cast<int32_t>(parameter));
        break;
    case 7:
    case 8:
        // Kinds 7 and 8 differ only in the flag, which is true for 7.
        m_connection.SetI2CParams(dialogKind == 7, parameter);
        break;
    case 9:
        m_connection.SetPcieBoard(static_cast<uint16_t>(parameter));
        break;
    default:
        break;
    }
}

void CMainFrameLogic::DisconnectFromHost()
{
    DisconnectTarget();
    // The match still works after the disconnect because the parameter and the kind are kept.
    for (const auto& pe : m_model.ActivePEs)
        if (IsHostOfThisLink(*pe))
            pe->IsConnected = false;
    MarkHostDrawings();
    m_window.RepaintView();
}

// A host PE stored with the same address over the same transport: the probe a search found (Ethernet
// page) and the one typed in (Internet page, or --tcp) are the same probe when the address and the
// protocol agree, though the dialog's pages differ.
bool CMainFrameLogic::IsHostOfThisLink(const CPEPrimitive& pe) const
{
    // Kinds 1 and 3 match because both are TCP; 1 and 2 do not, since 2 is UDP, even at the same
    // address.
    return pe.IsProbeHost && pe.ServerAddress == m_parameter &&
           TransportKindForDialog(pe.ConnectionType) == TransportKindForDialog(m_dialogKind);
}

// The map's host PE of this link and identity, when it has one: it is the one connected again.
bool CMainFrameLogic::AdoptStoredHost()
{
    for (const auto& pe : m_model.ActivePEs)
    {
        // The identity must agree as well: another device may now answer at the same address, and
        // it is then treated as a different host.
        if (IsHostOfThisLink(*pe) && pe->DeviceID == m_hostInfo.deviceId &&
            pe->VendorID == m_hostInfo.vendorId)
        {
            pe->ConnectionType = m_dialogKind; // how it was reached this time
            pe->IsConnected = true;
            MarkHostDrawings();
            m_window.RepaintView();
            m_macros.FireEvent(ScriptEvents::kDidConnect);
            return true;
        }
    }
    return false;
}

bool CMainFrameLogic::QueryNewMapForHost()
{
    // A map without active PEs can take the host as it is, so nothing is asked.
    if (m_model.ActivePEs.GetCount() == 0)
        return true;
    const int32_t answer = GetUserPrompt().MessageBox(
        "You are connecting to a different host PE than what is in the current network map.\n\n"
        "Do you want to start a new map?",
        "Host PE Mismatch", MB_YESNO | MB_ICONQUESTION);
    // NewMap runs only after Yes, and a cancelled save question in it also gives false. True as
    // its argument keeps the fresh link open.
    return answer == IDYES && NewMap(true);
}

CPEPrimitive& CMainFrameLogic::CreateHostPE(uint32_t features)
{
    auto pe = std::make_unique<CPEPrimitive>();
    const ServerInfoRecord& id = m_hostInfo;
    // The count serves as the next ID, so the first PE of an empty map gets 0.
    pe->SetID(m_model.ActivePEs.GetCount());
    pe->IsConnected = true;
    pe->IsProbeHost = true;
    pe->DeviceID = id.deviceId;
    pe->VendorID = id.vendorId;
    pe->ServerAddress = m_parameter;
    pe->ConnectionType = m_dialogKind;
    pe->ShortDestID = id.smallDestId;
    pe->LongDestID = id.largeDestId;
    pe->HasLongDestID = id.largeDestIdPresent != 0;
    pe->NumLocalPorts = static_cast<int32_t>(id.numLocalPorts);
    const bool isSwitch = (features & kSwitch) != 0;
    // Anything but a switch uses a destination ID; for a switch the HAL decides by its identity.
    pe->UsesDestID = !isSwitch || m_hal.SwitchHasDestID(id.vendorId, id.deviceId) != 0;
    pe->UseLongIDs = GetDefaultDestIDSize() != 8;
    pe->HasPerPortRoutingTables = m_hal.IsPerPortRouting(id.vendorId, id.deviceId) != 0;
    pe->SetDeviceType(id.vendorId, id.deviceId, isSwitch, (features & kProcessor) != 0,
                      (features & kMemory) != 0, (features & kBridge) != 0);
    char name[16];
    // Two 16-bit numbers take at most eight hex digits, so the buffer is ample. There is no
    // padding: device 0x80AB of vendor 0x0038 becomes "80ab38".
    std::snprintf(name, sizeof name, "%x%x", id.deviceId, id.vendorId);
    pe->UniqueID = name;
    m_hal.GetVDIDCaps(id.vendorId, id.deviceId, 0, kHostDestID, 0, pe->VDID_Caps, pe->VDID_NumSecondaryIDs);
    // The list takes ownership, and the reference is to the PE now held there.
    return *m_model.ActivePEs.Append(std::move(pe));
}

void CMainFrameLogic::PlaceHostNode(const CPEPrimitive& host)
{
    CMapView* view = m_model.GetCurrentView();
    // Without a current view the host stays in the model undrawn.
    if (!view)
        return;
    auto node = std::make_unique<CDrawPE>(host);
    node->SetPosition(kHostX, kHostY);
    node->Label.Visible = true;
    node->SetHostState(true, true);
    view->Side(m_model.ShowingTemplate).Nodes.Add(std::move(node));
    m_model.UpdateLabels();
    MarkHostDrawings();
}

void CMainFrameLogic::DiscoverAroundHost(CPEPrimitive& host, uint32_t features)
{
    // A PCIe board (kind 9) is never explored. Otherwise features of 0x10000000, a switch, lead to
    // discovery, while 0x20000000, a processor alone, do not.
    if (m_dialogKind == 9 || (features & kHasSurroundings) == 0)
        return;
    {
        CWaitCursor wait;
        m_discovery->DiscoverLocalPE(m_model, host);
    }
    if (m_preferences.HideNulls())
        m_preferences.HideNulls(true);
}

// A probe host and its link partner are grouped as the probe, in the expanded view.
void CMainFrameLogic::GroupProbeAndPartner(CPEPrimitive& host)
{
    uint16_t modelWord = 0, assemblyVendor = 0;
    // A failed identity read or a model word of 0 means there is no probe to group. The view is
    // tested before the discovery, so in other views the link partner is not searched for.
    if (m_hal.GetAssemblyIdentity(0, kHostDestID, 0, modelWord, assemblyVendor) != 0 || modelWord == 0 ||
        m_model.CurrentViewID != CMapView::kExpandedView)
        return;
    m_discovery->DiscoverLinkPartner(m_model, host);
    const CDrawNodeList& nodes = m_model.CurrentNodes();
    // With fewer than two nodes there is no pair to group.
    if (nodes.GetCount() < 2)
        return;
    m_model.CreateGroup(m_model.CurrentViewID, {nodes.ElementAt(0)->UniqueID, nodes.ElementAt(1)->UniqueID},
                        ProbeGroupName(modelWord));
}

// Every PE node shows whether its PE is a host and whether it is the connected one.
void CMainFrameLogic::MarkHostDrawings()
{
    for (const auto& view : m_model.Views)
    {
        for (bool templateMap : {false, true})
        {
            // Each side's nodes are looked up in that side's own list, since an ID has meaning
            // only there. A node whose PE is not found keeps its state. Call this after changing
            // IsConnected, or the drawings go on showing the old state.
            const CPEList& pes = templateMap ? m_model.TemplatePEs : m_model.ActivePEs;
            for (const auto& node : view->Side(templateMap).Nodes)
                if (node->DrawType == CDrawPrimitive::kPENode)
                    if (const CPEPrimitive* pe = pes.FindByID(node->AssociatedPrimitive))
                        node->SetHostState(pe->IsProbeHost, pe->IsConnected);
        }
    }
}
