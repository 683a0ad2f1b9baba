/*
 * Shows a lazily filled tree of browser nodes and starts work on the item the user picks. m_model
 * holds the nodes, m_items presents them to the QTreeView, and nodes are remembered as key paths
 * when they must be found again, as in Refresh. A double click opens registers or multicast views,
 * while the popup menu runs the commands of CommandList on m_popupNode. Uploads and downloads
 * share Transfer, which resolves a route to the PE before handing the registers to m_transfer. The
 * register window, connection flag and callbacks are set from outside, so they are tested before
 * use.
 */
#include "NetBrowserDlgBar.h"

#include "BrowserTransfer.h"
#include "CommandTable.h"
#include "FindRegisterDlg.h"
#include "NetBrowserItemModel.h"
#include "OpenRegisterEntry.h"
#include "PEList.h"
#include "RegisterDlg.h"
#include "RouteResolver.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>

namespace
{
// The comparison is strict: 150 registers open without a question, 151 ask first.
constexpr size_t kAskEditAbove = 150;
}

// m_model must exist before m_items, which keeps a reference to it. The command handlers capture
// this and read the node, flag and callbacks when they run, so the setters may be called after
// construction.
CNetBrowserDlgBar::CNetBrowserDlgBar(CRioHal& hal, CRegisterLibrarySource& libraries, CRouteResolver& routes,
                                     QWidget* parent)
    : QWidget(parent), m_model(libraries), m_routes(routes), m_transfer(hal),
      m_items(std::make_unique<CNetBrowserItemModel>(m_model)),
      m_commands(std::make_unique<CCommandTable>(this))
{
    setObjectName("NetBrowser");
    m_tree = new QTreeView(this);
    m_tree->setHeaderHidden(true);
    m_tree->setModel(m_items.get());
    // Without this policy Qt does not emit customContextMenuRequested, and OnContextMenu would not
    // run.
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setIconSize(QSize(12, 12));
    // The tree fills the bar less 2 pixels on each side.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_tree);
    connect(m_tree, &QTreeView::customContextMenuRequested, this, &CNetBrowserDlgBar::OnContextMenu);
    connect(m_tree, &QTreeView::doubleClicked, this, &CNetBrowserDlgBar::OnDoubleClicked);
    m_commands->AddAll(CommandList());
}

CNetBrowserDlgBar::~CNetBrowserDlgBar()
{
    // m_items is a member and dies before the QWidget base deletes its child m_tree, so the tree
    // has to let go of the model first.
    m_tree->setModel(nullptr);
}

// Returns null when nothing is current; Node alone would turn an invalid index into the root.
BrowserNode* CNetBrowserDlgBar::CurrentNode() const
{
    QModelIndex index = m_tree->currentIndex();
    return index.isValid() ? m_items->Node(index) : nullptr;
}

// Climbs from the node to the root and puts each key in front, so the result reads from the top
// down. The root has no parent and adds no key: a node two levels below it gives two keys, while
// the root and null both give an empty path.
std::vector<std::string> CNetBrowserDlgBar::PathOf(BrowserNode* node) const
{
    std::vector<std::string> path;
    for (; node && node->parent; node = node->parent)
        path.insert(path.begin(), node->Key());
    return path;
}

// Follows the keys down from the root, opening the nodes on the way but not the one returned. An
// empty path gives the root. A key that is not found gives null, though the nodes above it stay
// expanded.
BrowserNode* CNetBrowserDlgBar::NodeAt(const std::vector<std::string>& path)
{
    BrowserNode* node = &m_model.Root();
    for (const std::string& key : path)
    {
        m_tree->expand(m_items->IndexOf(node)); // makes the children through the model
        // expand does nothing for the root, whose index is invalid, so the children are also
        // fetched directly. The call returns at once if the node is already filled.
        m_items->fetchMore(m_items->IndexOf(node));
        BrowserNode* next = nullptr;
        // The loop runs to the end, so among children with equal keys the last one wins.
        for (auto& child : node->children)
            if (child->Key() == key)
                next = child.get();
        if (!next)
            return nullptr;
        node = next;
    }
    return node;
}

// Descends only through expanded items and records a parent before its children. An item left open
// inside a collapsed one is therefore not remembered.
std::vector<std::vector<std::string>> CNetBrowserDlgBar::ExpandedPaths() const
{
    std::vector<std::vector<std::string>> out;
    std::function<void(BrowserNode&)> walk = [&](BrowserNode& node)
    {
        for (auto& child : node.children)
            if (m_tree->isExpanded(m_items->IndexOf(child.get())))
            {
                out.push_back(PathOf(child.get()));
                walk(*child);
            }
    };
    walk(const_cast<CNetBrowserModel&>(m_model).Root());
    return out;
}

// Paths that no longer lead to a node are skipped. NodeAt opens only the ancestors, so the
// remembered item itself is expanded here. An empty selection path, which PathOf gives when
// nothing was current, selects nothing.
void CNetBrowserDlgBar::Restore(const std::vector<std::vector<std::string>>& expanded,
                                const std::vector<std::string>& selected)
{
    for (const auto& path : expanded)
        if (BrowserNode* node = NodeAt(path))
            m_tree->expand(m_items->IndexOf(node));
    if (BrowserNode* node = selected.empty() ? nullptr : NodeAt(selected))
        Select(node);
}

// The first Reset makes the view drop its indexes, which hold raw node pointers, before the model
// changes; the second makes it read the new contents. Restore must follow both, because a reset
// also clears the tree's expanded state and current item.
void CNetBrowserDlgBar::Refresh(const CPEList* pes)
{
    auto expanded = ExpandedPaths();
    auto selected = PathOf(CurrentNode());
    m_items->Reset();
    m_model.Refresh(pes);
    m_items->Reset();
    Restore(expanded, selected);
}

// Null and the root have an invalid index, which leaves the tree with no current item.
void CNetBrowserDlgBar::Select(BrowserNode* node)
{
    QModelIndex index = m_items->IndexOf(node);
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
}

// An unknown peId leaves the selection as it is.
void CNetBrowserDlgBar::SelectNode(int32_t peId)
{
    if (BrowserNode* node = m_model.FindPENode(peId))
        Select(node);
}

// The dialog is made on first use and kept, so later calls only show and raise it. A search starts
// from the current node and makes its hit current, so the next search starts from that hit.
void CNetBrowserDlgBar::ShowFindDialog()
{
    if (!m_find)
        m_find = new CFindRegisterDlg(
            [this](CFindRegisterLogic& logic, const std::string& text)
            {
                BrowserNode* found = logic.FindNext(text, &m_model, CurrentNode());
                if (found)
                {
                    std::vector<std::string> path = PathOf(found);
                    Select(NodeAt(path));
                }
            },
            this);
    m_find->show();
    m_find->raise();
}

// Collects the registers below the node, asks if there are many, then opens them one by one in the
// register window, which is shown once at the end.
void CNetBrowserDlgBar::EditRegisters(BrowserNode& node)
{
    std::vector<BrowserNode*> registers = m_model.RegistersUnder(node);
    if (registers.empty())
        return ShowMessage("Nothing to upload."), void();
    if (registers.size() > kAskEditAbove &&
        ShowMessage(StringPrintf("Edit %d registers?", static_cast<int>(registers.size())), MB_YESNO) !=
            IDYES)
        return;
    auto* pe = const_cast<CPEPrimitive*>(m_model.FindPE(node.peId));
    if (!m_registers || !pe)
        return;
    for (BrowserNode* reg : registers)
    {
        // A register may sit in a set inside the block, so the search climbs until it meets the
        // block, whose text OpenRegister needs. A register without such an ancestor is skipped.
        BrowserNode* block = reg->parent;
        while (block && block->kind != BrowserNode::kBlock)
            block = block->parent;
        if (block)
            m_registers->OpenRegister(block->text, reg->reg, reg->set, *pe, kAccessRapidIO);
    }
    m_registers->show();
    m_registers->raise();
}

// Opens the clicked register once per set of its block. With four sets the loop passes 0 to 3; a
// block without sets gets one pass with set -1.
void CNetBrowserDlgBar::EditAllLikeThis(BrowserNode& node)
{
    auto* pe = const_cast<CPEPrimitive*>(m_model.FindPE(node.peId));
    BrowserNode* block = node.parent;
    while (block && block->kind != BrowserNode::kBlock)
        block = block->parent;
    if (node.kind != BrowserNode::kRegister || !pe || !block || !m_registers)
        return;
    // Children are made on demand, so the block is filled before its sets are counted.
    m_model.Fill(*block);
    // The first child decides for the whole block whether its children are sets.
    bool sets = !block->children.empty() && block->children.front()->kind == BrowserNode::kSet;
    for (size_t s = 0; s < (sets ? block->children.size() : 1); ++s)
        m_registers->OpenRegister(block->text, node.reg, sets ? static_cast<int32_t>(s) : -1, *pe,
                                  kAccessRapidIO);
    m_registers->show();
    m_registers->raise();
}

// Without a connection the user is told; a missing PE, an unresolved route or a failed read ends
// quietly. Refresh comes last because node may not outlive it.
void CNetBrowserDlgBar::ReadCapabilities(BrowserNode& node)
{
    auto* pe = const_cast<CPEPrimitive*>(m_model.FindPE(node.peId));
    if (!Connected())
        return ShowMessage("You must be connected in order to retrieve multicast capabilities from the PE."),
               void();
    PEAddress address;
    if (pe && m_routes.Resolve(*pe, address) && m_transfer.ReadMulticastCaps(*pe, address))
        Refresh(m_model.PEs());
}

bool CNetBrowserDlgBar::Upload(BrowserNode& node)
{
    return Transfer(node, &CBrowserTransfer::Upload);
}

bool CNetBrowserDlgBar::Download(BrowserNode& node)
{
    return Transfer(node, &CBrowserTransfer::Download);
}

// The member pointer selects the direction, so both directions share the same checks and register
// list. Returns false without a PE, a connection or a route; otherwise the result is that of the
// transfer.
bool CNetBrowserDlgBar::Transfer(BrowserNode& node, TransferFn transfer)
{
    const CPEPrimitive* pe = m_model.FindPE(node.peId);
    PEAddress address;
    if (!pe || !Connected() || !m_routes.Resolve(*pe, address))
        return false;
    std::vector<CBrowserTransfer::Item> items;
    for (BrowserNode* reg : m_model.RegistersUnder(node))
        items.push_back({m_model.RegisterOf(*reg), reg->offset});
    return (m_transfer.*transfer)(const_cast<CPEPrimitive&>(*pe), address, items);
}

void CNetBrowserDlgBar::OnContextMenu(const QPoint& pos)
{
    QModelIndex index = m_tree->indexAt(pos);
    if (!index.isValid())
        return;
    // Making the clicked item current also lets a search started from the popup begin there.
    m_tree->setCurrentIndex(index);
    m_tree->setFocus();
    BrowserNode* node = m_items->Node(index);
    if (node->kind == BrowserNode::kRoutingFolder || node->kind == BrowserNode::kTable ||
        node->kind == BrowserNode::kRoute || node->kind == BrowserNode::kMulticastFolder ||
        node->kind == BrowserNode::kMulticastInfo)
        return;
    using M = MenuEntry;
    std::unique_ptr<QMenu> menu(
        m_commands->BuildMenu(M::SubMenu("", {M::Command(kUploadRegisters), M::Command(kDownloadRegisters),
                                              M::Command(kEditAllLikeThis), M::Command(kEditMemory),
                                              M::Separator(), M::Command(kFindRegister)}),
                              this));
    // The commands act on the item clicked while its popup is open, and on nothing after.
    m_popupNode = node;
    // exec blocks until the popup closes, so the chosen command's handler runs while m_popupNode
    // is still set.
    menu->exec(m_tree->viewport()->mapToGlobal(pos));
    m_popupNode = nullptr;
}

// The tests for commands that need an item check m_popupNode for null first, and their handlers
// dereference it relying on that. Find works without an item and has no test.
std::vector<CommandDef> CNetBrowserDlgBar::CommandList()
{
    const auto connected = [this] { return m_popupNode && Connected(); };
    return {
        {.id = kUploadRegisters,
         .text = "&Upload Registers From Target",
         .enabled = connected,
         .handler = [this] { Upload(*m_popupNode); }},
        {.id = kDownloadRegisters,
         .text = "&Download Registers To Target",
         .enabled = connected,
         .handler = [this] { Download(*m_popupNode); }},
        {.id = kEditAllLikeThis,
         .text = "Edit &All Like This Register",
         .enabled = [this]
         { return m_popupNode && m_popupNode->kind == BrowserNode::kRegister && m_registers; },
         .handler = [this] { EditAllLikeThis(*m_popupNode); }},
        {.id = kEditMemory,
         .text = "Edit &Memory...",
         .enabled = [this] { return m_popupNode && Connected() && m_openMemory; },
         .handler = [this] { m_openMemory(m_popupNode->peId); }},
        {.id = kFindRegister, .text = "Find Register...", .handler = [this] { ShowFindDialog(); }},
    };
}

// Register items and their containers open for editing. Of the rest only the multicast items
// react, and they need a PE.
void CNetBrowserDlgBar::OnDoubleClicked(const QModelIndex& index)
{
    BrowserNode* node = m_items->Node(index);
    if (node->kind == BrowserNode::kPE || node->kind == BrowserNode::kRegistersFolder ||
        node->kind == BrowserNode::kBlock || node->kind == BrowserNode::kSet ||
        node->kind == BrowserNode::kRegister)
        return EditRegisters(*node);
    const CPEPrimitive* pe = m_model.FindPE(node->peId);
    if (!pe || (node->kind != BrowserNode::kMulticastFolder && node->kind != BrowserNode::kMulticastInfo))
        return;
    // This item is told apart by its text, not by a kind of its own, so renaming it in the model
    // would send it down the path below.
    if (node->text == "Capabilities")
        return ReadCapabilities(*node);
    // An empty refusal means multicast may be opened.
    std::string refusal = CNetBrowserModel::MulticastRefusal(*pe);
    if (!refusal.empty())
        ShowMessage(refusal);
    else if (m_openMulticast)
        m_openMulticast(node->peId);
}
