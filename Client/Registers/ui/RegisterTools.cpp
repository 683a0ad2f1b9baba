/*
 * Builds the register editor, watch window and network browser, wires them to one map model, and
 * opens memory viewers on demand. The windows share the connection flag and the model's modified
 * flag by pointer, so they see a change without being told. Update is the hub: it hands the
 * current PE and connection lists to the route resolvers, closes registers that can't stay open,
 * and reloads the windows when the map's signature differs. The constructor ends with it, so the
 * lists are set before a window is used.
 */
#include "RegisterTools.h"

#include <filesystem>

#include "CommandTable.h"
#include "DrawPrimitive.h"
#include "MemoryViewerDlgBar.h"
#include "MulticastDlg.h"
#include "NetBrowserDlgBar.h"
#include "NetworkModel.h"
#include "NumberNotation.h"
#include "RegisterDlg.h"
#include "RegisterInfoCache.h"
#include "UserPrompt.h"
#include "WatchDlg.h"

#include <QAbstractScrollArea>
#include <QDockWidget>
#include <QMainWindow>

const CRegisterInfo* CRegisterTools::CLibraries::GetRegisterLibrary(uint16_t deviceId, uint16_t vendorId,
                                                                    bool isSwitch)
{
    return m_cache.GetRegisterLibrary(deviceId, vendorId, isSwitch);
}

CRegisterTools::CRegisterTools(QWidget* frame, QDockWidget* browserDock, CNetworkModel& model, CRioHal& hal,
                               CRegisterInfoCache& cache)
    : QObject(frame), m_frame(frame), m_dock(browserDock), m_model(model), m_hal(hal), m_libraries(cache),
      m_routes(hal), m_watchRoutes(hal, CMapRouteResolver::Mode::kLookUpOnly)
{
    m_routes.SetUseRoutingTables(&m_useRoutingTables);
    m_registers = new CRegisterDlg(hal, m_libraries, m_routes, frame);
    m_registers->SetConnectedFlag(&m_connected);
    m_registers->SetModifiedFlag(&model.Modified);
    m_watch = new CWatchDlg(hal, model.WatchList, m_watchRoutes, frame);
    // Evaluated at each call, not stored, so a report carries the map's present name:
    // "maps/lab.map" gives "lab.map", and an empty path gives an empty name.
    auto mapName = [this] { return std::filesystem::path(m_model.GetPathName()).filename().string(); };
    m_registers->SetMapName(mapName);
    m_watch->SetMapName(mapName);
    m_watch->SetConnectedFlag(&m_connected);
    m_watch->SetModifiedFlag(&model.Modified);
    m_registers->SetWatchDlg(m_watch);
    // The PE id is ignored: highlights are applied for the whole model, and CWatchDlg::RunAction
    // sets the item's Highlighted flag before it calls this. The viewport is updated because a
    // scroll area paints there, not on itself.
    m_watch->SetHighlighter(
        [this](int32_t)
        {
            m_model.ApplyWatchHighlights();
            if (auto* frameWindow = qobject_cast<QMainWindow*>(m_frame))
                if (auto* view = qobject_cast<QAbstractScrollArea*>(frameWindow->centralWidget()))
                    view->viewport()->update();
        });
    m_browser = new CNetBrowserDlgBar(hal, m_libraries, m_routes, browserDock);
    m_browser->SetConnectedFlag(&m_connected);
    m_browser->SetRegisterDlg(m_registers);
    m_browser->SetOpenMemoryViewer([this](int32_t peId)
                                   { OpenMemoryViewer(peId, true, 0, 0x1000, true, 4, true, 0); });
    m_browser->SetOpenMulticast(
        [this](int32_t peId)
        {
            if (CPEPrimitive* pe = m_model.ActivePEs.FindByID(peId))
                RunMulticastDlg(m_frame, m_hal, m_model, *pe, m_connected);
        });
    browserDock->setWidget(m_browser);
    Update(false);
}

CRegisterTools::~CRegisterTools() = default;

void CRegisterTools::DeclareCommands(CCommandTable& table)
{
    table.Add({.id = kWatchWindow,
               .text = "&Watch Window",
               .checked = [this] { return m_watch->isVisible(); },
               .handler = [this] { m_watch->setVisible(!m_watch->isVisible()); }});
    table.Add({.id = kNetworkBrowser,
               .text = "&Network Browser",
               .checked = [this] { return m_dock->isVisible(); },
               .handler = [this] { m_dock->setVisible(!m_dock->isVisible()); }});
    table.Add({.id = kEditMemory,
               .text = "&Edit Memory...",
               .enabled = WhenIdle([this] { return m_connected && SelectedPE() >= 0; }),
               .handler = [this] { OpenMemoryViewer(SelectedPE(), true, 0, 0x1000, true, 4, true, 0); }});
    table.Add({.id = kEditRegisters,
               .text = "Edit &Registers...",
               .enabled = WhenIdle([this] { return SelectedPE() >= 0; }),
               .handler = [this] { EditRegistersOfSelectedPE(); }});
}

// Fingerprint of what the watch window and browser display. The default base counts because it
// changes how numbers are written, and the PE's address because a replaced PE may keep its name.
// Multiplying by 31 makes order matter: from 0, parts 1 then 2 give 33, but 2 then 1 give 63.
// Unsigned overflow just wraps.
size_t CRegisterTools::MapSignature() const
{
    size_t hash = std::hash<int>()(GetDefaultBase());
    for (const auto& pe : m_model.ActivePEs)
        if (pe)
            hash = hash * 31 + std::hash<std::string>()(pe->CommonName) +
                   reinterpret_cast<uintptr_t>(pe.get()) + pe->TypeFlags + pe->DeviceID;
    return hash;
}

// The entry's PE pointer is only looked up in the list, never dereferenced, since its PE may
// already be gone. With no open entries the result is true.
bool CRegisterTools::OpenEntriesStillOnMap() const
{
    for (const OpenRegisterEntry& entry : m_registers->Editor().Entries())
        if (m_model.ActivePEs.IndexOf(entry.PE) < 0)
            return false;
    return true;
}

void CRegisterTools::Update(bool connected)
{
    // Has to be worked out before m_connected takes the new value; only a change from connected to
    // disconnected counts.
    bool lostConnection = m_connected && !connected;
    m_connected = connected;
    m_routes.SetLists(&m_model.ActivePEs, &m_model.ActiveConnections);
    m_watchRoutes.SetLists(&m_model.ActivePEs, &m_model.ActiveConnections);
    m_watch->SetPEList(&m_model.ActivePEs);
    // Open registers point into the map's PEs: they close with the link and before another map.
    if (lostConnection || !OpenEntriesStillOnMap())
        m_registers->CloseAllRegisters();
    // Everything above runs on each call; the reloads below are skipped while the signature stays
    // the same.
    size_t signature = MapSignature();
    if (signature == m_signature)
        return;
    m_signature = signature;
    m_watch->LoadItemsFromMap();
    m_browser->Refresh(&m_model.ActivePEs);
}

int32_t CRegisterTools::SelectedPE() const
{
    int pos = 0;
    const CDrawPrimitive* node = m_model.GetFirstSelected(CDrawPrimitive::kPENode, false, pos);
    return node ? node->AssociatedPrimitive : -1;
}

void CRegisterTools::EditRegistersOfSelectedPE()
{
    m_browser->SelectNode(SelectedPE());
    if (BrowserNode* node = m_browser->Model().FindPENode(SelectedPE()))
        m_browser->EditRegisters(*node);
}

// Keeps one viewer per node. A viewer already aimed at the node is reused without resolving a
// route; otherwise the route must resolve first, then a viewer without a target is taken, or a new
// one made. Returns false when there is no route or Configure declines, and the window is then not
// brought forward.
bool CRegisterTools::OpenMemoryViewer(int32_t node, bool configure, uint64_t start, uint32_t numBytes,
                                      bool bigEndian, uint32_t wordSize, bool showAscii, int32_t columns)
{
    const CPEPrimitive* pe = m_model.ActivePEs.FindByID(node);
    PEAddress address;
    CMemoryViewerDlgBar* viewer = nullptr;
    for (CMemoryViewerDlgBar* open : m_viewers)
        if (open->HasTarget() && open->TargetPE() == node)
            viewer = open;
    if (!viewer)
    {
        if (!pe || !m_watchRoutes.Resolve(*pe, address))
        {
            ShowMessage("Unable to find a route to that PE.\n", MB_OK | MB_ICONERROR);
            return false;
        }
        for (CMemoryViewerDlgBar* open : m_viewers)
            if (!open->HasTarget())
                viewer = open;
        if (!viewer)
            m_viewers.push_back(
                viewer = new CMemoryViewerDlgBar(m_hal, static_cast<int32_t>(m_viewers.size()) + 1, m_frame));
        viewer->SetTarget(node, address.destId);
    }
    if (configure && !viewer->Configure(start, numBytes, bigEndian, wordSize, showAscii, columns))
        return false;
    viewer->showNormal();
    viewer->raise();
    viewer->activateWindow();
    return true;
}

// Minimizes instead of destroying: the viewer keeps its target, so OpenMemoryViewer finds it again
// for the same node and restores it.
void CRegisterTools::CloseMemoryViewer(int32_t node)
{
    for (CMemoryViewerDlgBar* open : m_viewers)
        if (open->HasTarget() && open->TargetPE() == node)
            open->showMinimized();
}
