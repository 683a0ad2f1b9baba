#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One item of the network browser's tree. Children are made when the item is first expanded (or a
// search walks into it), so a large fabric does not build every register item at once.
struct BrowserNode
{
    enum Kind : int32_t
    {
        kRoot,
        kPE,
        kRegistersFolder,
        kBlock,
        kSet,
        kRegister,
        kProprietaryNote,
        kRoutingFolder,
        kTable,
        kRoute,
        kMulticastFolder,
        kMulticastInfo, // "Capabilities", a mask, its "Ports" and "Destination IDs" and their items
    };

    Kind kind = kRoot;
    int32_t peId = -1;
    int32_t block = -1;
    int32_t set = -1;
    int32_t reg = -1;
    int32_t image = -1;
    uint32_t offset = 0;
    std::string text;
    std::string blockName; // register items: the title of their block (and set)
    BrowserNode* parent = nullptr;
    std::vector<std::unique_ptr<BrowserNode>> children;
    bool filled = false;

    BrowserNode* AddChild(Kind childKind, std::string childText)
    {
        auto node = std::make_unique<BrowserNode>();
        node->kind = childKind;
        node->peId = peId;
        node->block = block;
        node->set = set;
        node->text = std::move(childText);
        node->blockName = blockName;
        node->parent = this;
        children.push_back(std::move(node));
        return children.back().get();
    }
    int32_t IndexInParent() const
    {
        if (!parent)
            return 0;
        for (size_t i = 0; i < parent->children.size(); ++i)
            if (parent->children[i].get() == this)
                return static_cast<int32_t>(i);
        return -1;
    }
    // A key that names the item among its siblings across rebuilds.
    std::string Key() const { return std::to_string(kind) + ":" + text; }
};
