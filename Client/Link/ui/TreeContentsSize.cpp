#include "TreeContentsSize.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>

void FitTreeToContents(QTreeWidget& tree, int rows)
{
    QHeaderView& header = *tree.header();
    header.resizeSections(QHeaderView::ResizeToContents);
    const int frame = 2 * tree.frameWidth();
    const int width = header.length() + frame + tree.verticalScrollBar()->sizeHint().width();
    // The size hints are public on the item view; the tree's own override answers.
    const QAbstractItemView& view = tree;
    const int count = rows > 0 ? rows : tree.topLevelItemCount();
    const int rowHeight =
        tree.topLevelItemCount() > 0 ? view.sizeHintForRow(0) : tree.fontMetrics().height() + 4;
    const int headerHeight = header.isHidden() ? 0 : header.sizeHint().height();
    tree.setMinimumSize(width, headerHeight + frame + rowHeight * std::max(count, 1));
}
