#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One item of a menu as data (a menu resource): a command, a separator, or a sub-menu with its items.
// A command item with no text takes the command's own text when the menu is built.
struct MenuEntry
{
    enum class Kind
    {
        Command,
        Separator,
        SubMenu,
    };

    Kind kind = Kind::Command;
    int32_t id = 0; // the command
    std::string text;
    std::vector<MenuEntry> items; // of a sub-menu

    static MenuEntry Command(int32_t id, std::string text = {})
    {
        return {Kind::Command, id, std::move(text), {}};
    }
    static MenuEntry Separator() { return {Kind::Separator, 0, {}, {}}; }
    static MenuEntry SubMenu(std::string text, std::vector<MenuEntry> items)
    {
        return {Kind::SubMenu, 0, std::move(text), std::move(items)};
    }

    bool operator==(const MenuEntry&) const = default;
};
