#pragma once

#include <QStyledItemDelegate>

class CGridCtrl;

// The editors of the grid's cells: a drop list or a digits-only entry, by the cell's column. Finishing
// an edit reports it through the grid instead of writing the cell.
class CGridCtrlDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CGridCtrlDelegate(CGridCtrl& grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CGridCtrl& m_grid;
};
