#pragma once

#include <QStringList>

class QWidget;

// The key presses of a window that mean more than one thing: two actions with the same shortcut, two
// menus of the menu bar with the same Alt key, or a shortcut that is also a menu's Alt key. Each clash
// is one text naming the keys and what they would reach; empty when every key has one meaning.
QStringList ShortcutClashes(const QWidget& window);
