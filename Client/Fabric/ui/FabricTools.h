#pragma once

#include "ViewContext.h"

#include <QObject>

#include <functional>
#include <vector>

class CCommandTable;
struct CommandDef;
class CNetworkModel;
class CPEPrimitive;
class CPreferences;
class CRioHal;
class CRoutingTableDlg;
class QMenu;
class QWidget;

// The routing, multicast and port commands of the view's PE and connection menus. The frame makes one,
// declares its commands and lets it add them to the popups; the windows themselves open through their
// own Run functions, which the browser calls as well.
class CFabricTools : public QObject
{
    Q_OBJECT
public:
    static constexpr int32_t kEditRoutingTable = 33100;
    static constexpr int32_t kConfigureMulticast = 33058;
    static constexpr int32_t kConnectionRoutingTable = 32991;
    static constexpr int32_t kSetPortSpeed = 34012;
    static constexpr int32_t kPortQuadMap = 33043;
    static constexpr int32_t kParameters = 32930;
    static constexpr int32_t kMulticastDownload = 33064;
    static constexpr int32_t kMulticastDownloadAll = 33062;
    static constexpr int32_t kConfigureVDIDs = 34009;
    static constexpr int32_t kUpdatePE = 34015;

    CFabricTools(QWidget* frame, CNetworkModel& model, CRioHal& hal, CPreferences& preferences,
                 std::function<ViewContext()> context, std::function<bool()> isConnected);

    // Called after a window changed the map (tables, multicast masks), so the frame can show it.
    void SetMapChanged(std::function<void()> changed) { m_mapChanged = std::move(changed); }
    void DeclareCommands(CCommandTable& table);
    // Adds this tool's commands to the popup of menu (the PE menu or the connection menu).
    void AddMenuCommands(int32_t menu, QMenu* popup, CCommandTable& table);

    // The routing table pop-up, made on first use and kept.
    CRoutingTableDlg& RoutingTableWindow();

private:
    CPEPrimitive* ContextPE() const;
    // The context connection's end at the context PE: its port, the far PE and the far port.
    bool ContextEnd(int32_t& port, int32_t& farPE, int32_t& farPort) const;
    bool ContextSwitch() const;
    // The tool's commands, one row each.
    std::vector<CommandDef> CommandList();
    void EditRoutingTable();
    void ConfigureMulticast();
    void DownloadMulticast();
    void ShowPortQuadMap();
    void SetPortSpeed();
    void ShowRoutingTable();
    void ConfigureVDIDs();
    void RunUpdatePE();
    // The multicast configuration of every switch that has one, in one progress window.
    void DownloadAllMulticast();
    void MapChanged() const;

    QWidget* m_frame;
    CNetworkModel& m_model;
    CRioHal& m_hal;
    CPreferences& m_preferences;
    std::function<ViewContext()> m_context;
    std::function<bool()> m_isConnected;
    std::function<void()> m_mapChanged;
    bool m_connected = false;
    CRoutingTableDlg* m_window = nullptr;
};
