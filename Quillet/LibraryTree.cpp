#include "LibraryTree.h"

#include "QuilletDocument.h"
#include "QuilletTexts.h"
#include "StringPrintf.h"

std::string RegisterSetNodeText(int32_t count)
{
    return StringPrintf("Register Set (Block repeats %d times)", static_cast<int>(count));
}

ETreeIcon PETypeIcon(uint32_t peType)
{
    if (peType & kPETypeBridge)
        return ETreeIcon::Bridge;
    if (peType & kPETypeProcessor)
        return ETreeIcon::Processor;
    if (peType & kPETypeMemory)
        return ETreeIcon::Memory;
    if (peType & kPETypeSwitch)
        return ETreeIcon::Switch;
    return ETreeIcon::UnknownDevice;
}

namespace
{
LibraryTreeNode BlockNode(const CQuilletDocument& document, const std::string& name)
{
    LibraryTreeNode node;
    node.record = {kItemBlock, document.VendorId(), document.DeviceId(), name, 0};
    node.text = name;
    node.icon = ETreeIcon::Block;
    const CRegisterBlock* block = document.Library()->FindBlock(name);
    if (block == nullptr)
        return node;
    std::vector<LibraryTreeNode>* registers = &node.children;
    if (block->GetNumRegisterSets() > 0)
    {
        LibraryTreeNode sets;
        sets.record = {kItemRegisterSet, document.VendorId(), document.DeviceId(), name, 0};
        sets.text = RegisterSetNodeText(block->GetNumRegisterSets());
        node.children.push_back(std::move(sets));
        registers = &node.children.back().children;
    }
    for (int32_t i = 0; i < block->GetNumRegisters(); ++i)
    {
        const CRegister& reg = *block->GetRegister(i);
        LibraryTreeNode item;
        item.record = {kItemRegister, document.VendorId(), document.DeviceId(), name, reg.GetOffset()};
        item.text = reg.GetName();
        item.icon = ETreeIcon::Register;
        registers->push_back(std::move(item));
    }
    return node;
}

const LibraryTreeNode* FindBlockNode(const LibraryTreeNode& root, const std::string& name)
{
    for (const LibraryTreeNode& child : root.children)
        if (child.record.blockName == name)
            return &child;
    return nullptr;
}

const std::vector<LibraryTreeNode>& RegisterItems(const LibraryTreeNode& block)
{
    if (!block.children.empty() && block.children.front().record.kind == kItemRegisterSet)
        return block.children.front().children;
    return block.children;
}
} // namespace

LibraryTreeNode BuildLibraryTree(const CQuilletDocument& document)
{
    LibraryTreeNode root;
    if (!document.IsOpen())
        return root;
    const CDeviceInfo& index = *document.Index();
    root.record = {kItemRoot, document.VendorId(), document.DeviceId(), {}, 0};
    root.text = LibraryCaption(index.GetCommonName(), document.DeviceId(), document.VendorId());
    root.icon = PETypeIcon(index.GetPEType());
    for (int32_t i = 0; i < index.GetNumTOCEntries(); ++i)
        if (index.GetTOCEntryType(i) == kTOCTypeRegister)
            root.children.push_back(BlockNode(document, index.GetTOCEntryName(i)));
    return root;
}

const LibraryTreeNode* FindTreeNode(const LibraryTreeNode& root, const TreeSelection& selection)
{
    if (selection.kind == kItemRoot)
        return &root;
    const LibraryTreeNode* block = FindBlockNode(root, selection.blockName);
    if (block == nullptr || selection.kind == kItemBlock)
        return block;
    if (selection.kind == kItemRegisterSet)
        return !block->children.empty() && block->children.front().record.kind == kItemRegisterSet
                   ? &block->children.front()
                   : nullptr;
    const std::vector<LibraryTreeNode>& registers = RegisterItems(*block);
    if (selection.registerIndex < 0 || selection.registerIndex >= static_cast<int32_t>(registers.size()))
        return nullptr;
    return &registers[static_cast<size_t>(selection.registerIndex)];
}

TreeSelection SelectionAfterRemoval(const LibraryTreeNode& root, const TreeSelection& removed)
{
    if (removed.kind == kItemBlock)
    {
        for (size_t i = 0; i < root.children.size(); ++i)
        {
            if (root.children[i].record.blockName != removed.blockName)
                continue;
            if (i + 1 < root.children.size())
                return {kItemBlock, root.children[i + 1].record.blockName, -1};
            if (i > 0)
                return {kItemBlock, root.children[i - 1].record.blockName, -1};
        }
        return {};
    }
    const LibraryTreeNode* block = FindBlockNode(root, removed.blockName);
    if (removed.kind == kItemRegister && block != nullptr)
    {
        const int32_t count = static_cast<int32_t>(RegisterItems(*block).size());
        if (removed.registerIndex + 1 < count)
            return removed; // the next sibling moves into its place once it is gone
        if (removed.registerIndex > 0)
            return {kItemRegister, removed.blockName, removed.registerIndex - 1};
        const bool underSets = RegisterItems(*block).data() != block->children.data();
        return {underSets ? kItemRegisterSet : kItemBlock, removed.blockName, -1};
    }
    if (removed.kind == kItemRegisterSet && block != nullptr)
        return {kItemBlock, removed.blockName, -1};
    return {};
}
