#pragma once

#include <QStringList>

class QMenu;

// The texts of a menu's items as a user reads them, separators left out and " (off)" after each item
// that is disabled.
QStringList MenuTexts(const QMenu& menu);
