#pragma once

#include "BrowserTransfer.h"
#include "NetBrowserModel.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CCommandTable;
class CFindRegisterDlg;
struct CommandDef;
class CNetBrowserItemModel;
class CRegisterDlg;
class CRouteResolver;
class QTreeView;

// The network browser that fills the frame's "Active Network Browser" dock: the tree of the active map,
// its context menu and the register search. Expanded items and the selection survive a refresh.
class CNetBrowserDlgBar : public QWidget
{
    Q_OBJECT
public:
    enum Command : int32_t
    {
        kUploadRegisters = 33028,
        kDownloadRegisters = 33029,
        kFindRegister = 34010,
        kEditMemory = 33057,
        kEditAllLikeThis = 1,
    };

    CNetBrowserDlgBar(CRioHal& hal, CRegisterLibrarySource& libraries, CRouteResolver& routes,
                      QWidget* parent = nullptr);
    ~CNetBrowserDlgBar() override;

    void SetRegisterDlg(CRegisterDlg* dlg) { m_registers = dlg; }
    void SetConnectedFlag(const bool* flag) { m_connected = flag; }
    void SetOpenMemoryViewer(std::function<void(int32_t peId)> open) { m_openMemory = std::move(open); }
    void SetOpenMulticast(std::function<void(int32_t peId)> open) { m_openMulticast = std::move(open); }

    void Refresh(const CPEList* pes);
    void SelectNode(int32_t peId);
    void ShowFindDialog();
    // Opens the registers under node in the register window (asks above 150).
    void EditRegisters(BrowserNode& node);
    // "Edit All Like This Register": the register of a register item in every set of its block.
    void EditAllLikeThis(BrowserNode& node);
    bool Upload(BrowserNode& node);
    // The "Capabilities" item: reads the switch's multicast capabilities and shows them.
    void ReadCapabilities(BrowserNode& node);
    bool Download(BrowserNode& node);

    CNetBrowserModel& Model() { return m_model; }
    QTreeView* Tree() const { return m_tree; }
    CFindRegisterDlg* FindDialog() const { return m_find; }
    BrowserNode* CurrentNode() const;
    QSize sizeHint() const override { return {300, 480}; }

private:
    void OnContextMenu(const QPoint& pos);
    // The popup's commands, one row each, on the item clicked.
    std::vector<CommandDef> CommandList();
    void OnDoubleClicked(const QModelIndex& index);
    void Select(BrowserNode* node);
    bool Connected() const { return m_connected && *m_connected; }
    using TransferFn = bool (CBrowserTransfer::*)(CPEPrimitive&, const PEAddress&,
                                                  const std::vector<CBrowserTransfer::Item>&);
    // Moves the registers under node between the map and the device, on the PE's route.
    bool Transfer(BrowserNode& node, TransferFn transfer);
    std::vector<std::vector<std::string>> ExpandedPaths() const;
    void Restore(const std::vector<std::vector<std::string>>& expanded,
                 const std::vector<std::string>& selected);
    std::vector<std::string> PathOf(BrowserNode* node) const;
    BrowserNode* NodeAt(const std::vector<std::string>& path);

    CNetBrowserModel m_model;
    CRouteResolver& m_routes;
    CBrowserTransfer m_transfer;
    std::unique_ptr<CNetBrowserItemModel> m_items;
    QTreeView* m_tree;
    CFindRegisterDlg* m_find = nullptr;
    CRegisterDlg* m_registers = nullptr;
    const bool* m_connected = nullptr;
    std::function<void(int32_t)> m_openMemory;
    std::function<void(int32_t)> m_openMulticast;
    std::unique_ptr<CCommandTable> m_commands;
    BrowserNode* m_popupNode = nullptr;
};
