#pragma once

#include "MapRouteResolver.h"
#include "RegisterLibrarySource.h"

#include <QObject>

#include <memory>
#include <vector>

class CCommandTable;
class CMemoryViewerDlgBar;
class CNetBrowserDlgBar;
class CNetworkModel;
class CRegisterDlg;
class CRegisterInfoCache;
class CRioHal;
class CWatchDlg;
class QDockWidget;
class QWidget;

// The register and memory tools of the main frame: the register editor, the watch window, the memory
// viewers (one per node) and the network browser in the frame's dock, with the frame commands that show
// them. The frame makes one, tells it when the connection or the map changed, and adds its commands to
// its menus.
class CRegisterTools : public QObject
{
    Q_OBJECT
public:
    // Frame command ids.
    static constexpr int32_t kWatchWindow = 32849;
    static constexpr int32_t kNetworkBrowser = 33019;
    static constexpr int32_t kEditMemory = 33057;
    static constexpr int32_t kEditRegisters = 34991;

    CRegisterTools(QWidget* frame, QDockWidget* browserDock, CNetworkModel& model, CRioHal& hal,
                   CRegisterInfoCache& cache);
    ~CRegisterTools() override;

    void DeclareCommands(CCommandTable& table);
    // The frame's state changed: the connection, the map or the default base.
    void Update(bool connected);

    bool OpenMemoryViewer(int32_t node, bool configure, uint64_t start, uint32_t numBytes, bool bigEndian,
                          uint32_t wordSize, bool showAscii, int32_t columns);
    void CloseMemoryViewer(int32_t node);

    CRegisterDlg& RegisterWindow() { return *m_registers; }
    CWatchDlg& WatchWindow() { return *m_watch; }
    CNetBrowserDlgBar& Browser() { return *m_browser; }
    const std::vector<CMemoryViewerDlgBar*>& MemoryViewers() const { return m_viewers; }

private:
    class CLibraries : public CRegisterLibrarySource
    {
    public:
        explicit CLibraries(CRegisterInfoCache& cache) : m_cache(cache) {}
        const CRegisterInfo* GetRegisterLibrary(uint16_t deviceId, uint16_t vendorId, bool isSwitch) override;

    private:
        CRegisterInfoCache& m_cache;
    };
    int32_t SelectedPE() const;
    size_t MapSignature() const;
    bool OpenEntriesStillOnMap() const;
    void EditRegistersOfSelectedPE();

    QWidget* m_frame;
    QDockWidget* m_dock;
    CNetworkModel& m_model;
    CRioHal& m_hal;
    bool m_connected = false;
    bool m_useRoutingTables = false;
    size_t m_signature = 0;
    CLibraries m_libraries;
    CMapRouteResolver m_routes;
    CMapRouteResolver m_watchRoutes;
    CRegisterDlg* m_registers;
    CWatchDlg* m_watch;
    CNetBrowserDlgBar* m_browser;
    std::vector<CMemoryViewerDlgBar*> m_viewers;
};
