/*
 * Adapts the browser's node tree to Qt's item model interface. A valid index carries a raw
 * BrowserNode pointer, and the root is represented by the invalid index; Node and IndexOf convert
 * between the two. Views ask hasChildren whether an item can be expanded, then fetchMore creates
 * its children and announces them as new rows.
 */
#include "NetBrowserItemModel.h"

#include "NetBrowserModel.h"

#include <QApplication>
#include <QStyle>

CNetBrowserItemModel::CNetBrowserItemModel(CNetBrowserModel& model, QObject* parent)
    : QAbstractItemModel(parent), m_model(model)
{
    QStyle* style = QApplication::style();
    // BrowserNode::image is an index into this list, so the order matters: 0 is the network drive
    // icon and 5 the question mark.
    m_icons = {
        style->standardIcon(QStyle::SP_DriveNetIcon), style->standardIcon(QStyle::SP_ComputerIcon),
        style->standardIcon(QStyle::SP_DriveHDIcon),  style->standardIcon(QStyle::SP_TitleBarCloseButton),
        style->standardIcon(QStyle::SP_DirLinkIcon),  style->standardIcon(QStyle::SP_MessageBoxQuestion)};
}

// Nothing changes between the two calls; they make attached views drop their indexes and read the
// model afresh.
void CNetBrowserItemModel::Reset()
{
    beginResetModel();
    endResetModel();
}

BrowserNode* CNetBrowserItemModel::Node(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<BrowserNode*>(index.internalPointer()) : &m_model.Root();
}

QModelIndex CNetBrowserItemModel::IndexOf(BrowserNode* node) const
{
    if (!node || !node->parent)
        return {};
    return createIndex(node->IndexInParent(), 0, node);
}

QModelIndex CNetBrowserItemModel::index(int row, int column, const QModelIndex& parent) const
{
    BrowserNode* node = Node(parent);
    if (column != 0 || row < 0 || static_cast<size_t>(row) >= node->children.size())
        return {};
    return createIndex(row, 0, node->children[static_cast<size_t>(row)].get());
}

QModelIndex CNetBrowserItemModel::parent(const QModelIndex& child) const
{
    BrowserNode* node = Node(child);
    return child.isValid() ? IndexOf(node->parent) : QModelIndex();
}

// Counts the children made so far, so this can be 0 while hasChildren already says yes.
int CNetBrowserItemModel::rowCount(const QModelIndex& parent) const
{
    return static_cast<int>(Node(parent)->children.size());
}

QVariant CNetBrowserItemModel::data(const QModelIndex& index, int role) const
{
    BrowserNode* node = Node(index);
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(node->text);
    // An image number that is negative or past the list gives no icon.
    if (role == Qt::DecorationRole && node->image >= 0 && static_cast<size_t>(node->image) < m_icons.size())
        return m_icons[static_cast<size_t>(node->image)];
    return {};
}

bool CNetBrowserItemModel::hasChildren(const QModelIndex& parent) const
{
    return m_model.MayHaveChildren(*Node(parent));
}

bool CNetBrowserItemModel::canFetchMore(const QModelIndex& parent) const
{
    return !Node(parent)->filled;
}

void CNetBrowserItemModel::fetchMore(const QModelIndex& parent)
{
    BrowserNode* node = Node(parent);
    if (node->filled)
        return;
    // Fill first to learn the count, then announce the rows before they appear.
    m_model.Fill(*node);
    // The new children are moved aside so that rowCount still gives the old count when
    // beginInsertRows runs. Three children are announced as rows 0 to 2; with none there is no
    // valid range to announce.
    std::vector<std::unique_ptr<BrowserNode>> made = std::move(node->children);
    node->children.clear();
    if (made.empty())
        return;
    beginInsertRows(parent, 0, static_cast<int>(made.size()) - 1);
    node->children = std::move(made);
    endInsertRows();
}
