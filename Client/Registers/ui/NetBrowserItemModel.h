#pragma once

#include <QAbstractItemModel>
#include <QIcon>

#include <vector>

class CNetBrowserModel;
struct BrowserNode;

// The browser's tree as a Qt model over CNetBrowserModel: children are fetched when an item is expanded.
class CNetBrowserItemModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit CNetBrowserItemModel(CNetBrowserModel& model, QObject* parent = nullptr);

    // The model's data changed under us (a refresh).
    void Reset();
    BrowserNode* Node(const QModelIndex& index) const;
    QModelIndex IndexOf(BrowserNode* node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    CNetBrowserModel& m_model;
    std::vector<QIcon> m_icons;
};
