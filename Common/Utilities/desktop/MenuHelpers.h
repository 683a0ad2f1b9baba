#pragma once

#include "MenuEntry.h"

#include <functional>
#include <string>

// Menu texts are compared over their first kMenuTextLimit characters, as the menus report them.
constexpr size_t kMenuTextLimit = 1024;

// Position of the first item of menu (a sub-menu entry) whose text equals text exactly; -1 when none.
int32_t FindMenuItemByText(const MenuEntry& menu, const std::string& text);

// Runs update for every command item of menu, walking sub-menus; separators are skipped.
void UpdateMenuItemsUI(const MenuEntry& menu, const std::function<void(int32_t id)>& update);

// True when the texts are equal over their first kMenuTextLimit characters.
bool MenuTextEquals(const std::string& itemText, const std::string& text);
