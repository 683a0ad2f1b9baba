#pragma once

#include <QPoint>
#include <QString>

#include <cstdint>

class CCommandTable;
class QMenu;

// Position of the first item of menu whose text (over its first 1024 characters) equals text exactly;
// -1 when none.
int32_t FindMenuItemByText(const QMenu* menu, const QString& text);

// Brings every item of menu up to date through the rules of the table that made it: separators are
// skipped, sub-menus walked.
void UpdateMenuItemsUI(QMenu* menu);

// Shows the first sub-menu of owner's menu resource resourceId as a context menu at globalPos, its items
// brought up to date first. The menu runs without blocking and deletes itself when it closes. False when
// the resource or its sub-menu is missing.
bool TrackPopupMenuResource(CCommandTable& owner, int32_t resourceId, QPoint globalPos);
