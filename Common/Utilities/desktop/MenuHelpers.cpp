/*
 * Works on menus held as data, matching item texts and walking the tree depth first.
 */
#include "MenuHelpers.h"

bool MenuTextEquals(const std::string& itemText, const std::string& text)
{
    return itemText.substr(0, kMenuTextLimit) == text;
}

// Searches the direct items only, not those inside sub-menus; an empty text finds the first item
// without one, such as a separator.
int32_t FindMenuItemByText(const MenuEntry& menu, const std::string& text)
{
    for (size_t i = 0; i < menu.items.size(); ++i)
        if (MenuTextEquals(menu.items[i].text, text))
            return static_cast<int32_t>(i);
    return -1;
}

void UpdateMenuItemsUI(const MenuEntry& menu, const std::function<void(int32_t id)>& update)
{
    for (const MenuEntry& item : menu.items)
    {
        if (item.kind == MenuEntry::Kind::SubMenu)
            UpdateMenuItemsUI(item, update);
        else if (item.kind == MenuEntry::Kind::Command)
            update(item.id);
    }
}
