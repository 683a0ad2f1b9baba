#pragma once

#include "NetworkModel.h"
#include "NoHostDiscovery.h"
#include "ProbeConnection.h"
#include "RecentFileList.h"
#include "ServerInfoRecord.h"
#include "UndoHistory.h"
#include "ViewHost.h"

#include <cstdint>
#include <string>

class CFrameWindow;
class CMacroManager;
class CPreferences;
class CRegisterInfoCache;
class CRioHal;

// The main frame's document and connection: the network map with its file, title and modified flag,
// the recent-file list, the one link to the target and the host PE it reaches, and the status pane
// texts, and the one undo history. The network view reaches the document through it. The Qt main
// window is a view over it and shows what it says.
class CMainFrameLogic : public CViewHost
{
public:
    // hal reaches the target, registerCache holds the register libraries of the map's devices,
    // preferences the user's display and behaviour settings, and macros runs the connection's event
    // scripts.
    CMainFrameLogic(CFrameWindow& window, CRioHal& hal, CRegisterInfoCache& registerCache,
                    CPreferences& preferences, CMacroManager& macros);
    ~CMainFrameLogic() override;
    CMainFrameLogic(const CMainFrameLogic&) = delete;
    CMainFrameLogic& operator=(const CMainFrameLogic&) = delete;

    // Documents.
    bool NewMap(bool keepConnection);
    // An empty path asks for the file.
    bool OpenMap(const std::string& path);
    // File, Open: asks to save a changed map, then for the file to open.
    void OnOpen();
    bool OpenRecentFile(int index);
    bool QuerySaveMap();
    void ResetMap();
    bool SaveMap();
    bool SaveMapAs();
    // Before the window closes (its close box and Exit alike): false keeps it open.
    bool QueryClose();
    void CaptureActiveMapAsTemplate();
    // Writes the default destination-ID size and marks every PE of both maps.
    void SetTransportType(bool large);
    void SetDefaultBase(int base);
    // The view's scroll size and the map-size pane from the current map's size.
    void UpdateMapSize();
    bool IsModified() const { return m_model.Modified; }

    // What the view needs of its frame.
    CNetworkModel& GetNetworkModel() override { return m_model; }
    CUndoHistory& GetUndoHistory() override { return m_undo; }
    CRioHal& Hal() override { return m_hal; }
    CPreferences& Preferences() override { return m_preferences; }
    void SetModified() override { m_model.Modified = true; }
    void SetPointerPositionText(const std::string& text) override;
    void SetMapSizeText(const std::string& text) override;
    bool DrawWaterMark() override;
    bool DrawWordMark() override;
    bool RunCommand(int32_t commandId) override;
    void ShowRouteDialog(int32_t firstPE, int32_t secondPE, bool visible) override;

    // Connection.
    bool ConnectTarget(int32_t dialogKind, uint32_t parameter);
    bool DisconnectTarget();
    // The Connect command: disconnects when connected, else runs the connection dialog, connects and
    // finds or creates the host PE.
    void OnConnect();
    // The PE context menu: connect to the selected PE through the link stored with it, and disconnect.
    void OnConnectToPE();
    void OnDisconnectPE();
    bool IsConnected() const { return m_connected; }
    CProbeConnection& Connection() { return m_connection; }
    const ServerInfoRecord& HostIdentity() const { return m_hostInfo; }
    void SetHostDiscovery(CHostDiscovery* discovery);

    // What the window shows.
    CNetworkModel& Model() { return m_model; }
    CRecentFileList& RecentFiles() { return m_recent; }
    const std::string& Title() const { return m_title; }
    const std::string& ConnectionText() const { return m_connectionText; }
    const std::string& TransportText() const { return m_transportText; }
    const std::string& MapSizeText() const { return m_mapSizeText; }
    const std::string& StatusMessage() const { return m_statusMessage; }
    const std::string& PointerPositionText() const { return m_pointerText; }
    void SetStatusMessage(const std::string& text);
    // "Connect...\tAlt+C" or "Disconnect...\tAlt+C".
    std::string ConnectMenuText() const;

private:
    bool SaveTo(bool askPath);
    void OpenedMap(const std::string& path);
    void SetTitleFromFile();
    void SetTitle(const std::string& title);
    void StoreLinkDetails(int32_t dialogKind, uint32_t parameter);
    void DisconnectFromHost();
    void ForgetLink();
    void NoticeClosedLink();
    bool AdoptStoredHost();
    bool IsHostOfThisLink(const CPEPrimitive& pe) const;
    bool QueryNewMapForHost();
    CPEPrimitive& CreateHostPE(uint32_t features);
    void PlaceHostNode(const CPEPrimitive& host);
    void DiscoverAroundHost(CPEPrimitive& host, uint32_t features);
    void GroupProbeAndPartner(CPEPrimitive& host);
    void MarkHostDrawings();
    CPEPrimitive* SelectedPE() const;
    CPEPrimitive* ConnectedHostOfLink() const;
    void Changed();

    CFrameWindow& m_window;
    CRioHal& m_hal;
    CRegisterInfoCache& m_registerCache;
    CPreferences& m_preferences;
    CMacroManager& m_macros;
    CNetworkModel m_model;
    CUndoHistory m_undo;
    CRecentFileList m_recent;
    CProbeConnection m_connection;
    CNoHostDiscovery m_noDiscovery;
    CHostDiscovery* m_discovery = &m_noDiscovery;
    bool m_connected = false;
    int m_exchangeListener = 0;
    int32_t m_dialogKind = 0;
    uint32_t m_parameter = 0;
    ServerInfoRecord m_hostInfo;
    std::string m_title;
    std::string m_connectionText;
    std::string m_transportText;
    std::string m_mapSizeText;
    std::string m_statusMessage;
    std::string m_pointerText;
};
