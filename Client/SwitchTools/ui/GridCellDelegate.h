#pragma once

#include <QStyledItemDelegate>

#include <functional>

// The editors of the lane tools' grids: a drop-down for a cell whose column has options, a line edit for
// a typed one. The grid's logic decides: Options gives the drop-down ("" for none), Typed whether the cell
// takes text and Signed whether a minus is allowed; Commit carries the choice or the text to the logic
// (the grid is refilled from the logic afterwards, so a refused edit shows the old value).
class CGridCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    struct Rules
    {
        std::function<QStringList(int row, int column)> Options;
        std::function<bool(int column)> Typed;
        std::function<bool(int column)> Signed;
        std::function<void(int row, int column, int index, const QString& text)> Commit;
    };

    CGridCellDelegate(Rules rules, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    Rules m_rules;
};
