#include "GridCellDelegate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

CGridCellDelegate::CGridCellDelegate(Rules rules, QObject* parent)
    : QStyledItemDelegate(parent), m_rules(std::move(rules))
{
}

QWidget* CGridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex& index) const
{
    const QStringList options = m_rules.Options(index.row(), index.column());
    if (!options.isEmpty())
    {
        auto* combo = new QComboBox(parent);
        combo->addItems(options);
        // A choice takes effect as soon as it is made, as the grid's drop-downs did.
        connect(combo, &QComboBox::activated, this,
                [this, combo] { emit const_cast<CGridCellDelegate*>(this)->commitData(combo); });
        return combo;
    }
    if (!m_rules.Typed(index.column()))
        return nullptr;
    auto* edit = new QLineEdit(parent);
    const QString pattern =
        m_rules.Signed(index.column()) ? QStringLiteral("-?[0-9]{0,3}") : QStringLiteral("[0-9]{0,3}");
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    return edit;
}

void CGridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString().section(QLatin1Char('\n'), 0, 0);
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentIndex(std::max(0, combo->findText(text)));
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(text);
}

void CGridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        m_rules.Commit(index.row(), index.column(), combo->currentIndex(), combo->currentText());
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        m_rules.Commit(index.row(), index.column(), -1, edit->text());
}
