#pragma once

#include <QKeySequence>
#include <QString>

#include <cstdint>
#include <functional>

// A rule asked before a menu or popup shows, after each command, whenever the busy gate changes and
// when the program says the state it reads has changed (for the toolbar).
using CommandRule = std::function<bool()>;

// One command of a program, declared once; the command table makes its action and places it in menus,
// toolbars and context menus.
struct CommandDef
{
    int32_t id = 0;
    QString text; // the menu text, '&' before the mnemonic letter
    QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey; // the platform's own shortcuts
    QKeySequence shortcut; // one more (or the only one, without a standard key)
    QString statusTip;
    QString iconName;    // a freedesktop icon theme name
    QString iconFile;    // our own drawing in a Qt resource, used when the theme has no such icon
    CommandRule enabled; // empty: always enabled
    CommandRule checked; // empty: not a check item
    std::function<QString()> dynamicText; // empty: the text stays
    std::function<void()> handler;
};

// The busy gate as an enable rule: true only while no long operation runs, and then as rule says (true
// when rule is empty). Give it to every command that would close, open, connect, disconnect or start
// another operation.
CommandRule WhenIdle(CommandRule rule = {});
