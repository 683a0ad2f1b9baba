#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CQuilletDocument;

// Kinds of tree items.
constexpr int32_t kItemRoot = 0;
constexpr int32_t kItemBlock = 2;
constexpr int32_t kItemRegisterSet = 3;
constexpr int32_t kItemRegister = 4;

// Icons of the tree's image list.
enum class ETreeIcon
{
    Bridge,
    Processor,
    Memory,
    Switch,
    UnknownDevice,
    Block,
    Register,
};

// The record each tree item carries.
struct TreeItemRecord
{
    int32_t kind = kItemRoot;
    uint16_t vendorId = 0;
    uint16_t deviceId = 0;
    std::string blockName; // empty for the root
    uint32_t offset = 0;   // registers only

    bool operator==(const TreeItemRecord&) const = default;
};

// One item of the library tree, with its children in order.
struct LibraryTreeNode
{
    TreeItemRecord record;
    std::string text;
    ETreeIcon icon = ETreeIcon::Block;
    std::vector<LibraryTreeNode> children;
};

// Where the selection is: the item kind, its block and, for a register, its index in the block.
struct TreeSelection
{
    int32_t kind = kItemRoot;
    std::string blockName;
    int32_t registerIndex = -1;

    bool operator==(const TreeSelection&) const = default;
};

// "Register Set (Block repeats %d times)".
std::string RegisterSetNodeText(int32_t count);
// The root's icon for a PE type: Bridge, else Processor, else Memory, else Switch, else unknown.
ETreeIcon PETypeIcon(uint32_t peType);

// The tree of the open library: the root, one item per Register entry of the table of contents (an
// empty one when the library has no such block), the register-set node when the block repeats, and the
// registers in block order.
LibraryTreeNode BuildLibraryTree(const CQuilletDocument& document);

// The node a selection names; nullptr when the tree has none such.
const LibraryTreeNode* FindTreeNode(const LibraryTreeNode& root, const TreeSelection& selection);
// The selection after an item is removed: its next sibling, else the previous, else the parent, else the
// root. root is the tree before the removal; the result names the item in the tree after it.
TreeSelection SelectionAfterRemoval(const LibraryTreeNode& root, const TreeSelection& removed);
