#pragma once

class QTreeWidget;

// Makes tree at least wide enough for every column's title and texts, and tall enough for rows rows
// (its current rows when rows is 0), so a dialog opens showing its whole table.
void FitTreeToContents(QTreeWidget& tree, int rows = 0);
