#include "GridCtrlDelegate.h"

#include "GridCtrl.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

CGridCtrlDelegate::CGridCtrlDelegate(CGridCtrl& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

QWidget* CGridCtrlDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    const QStringList choices = m_grid.DropList(index.column());
    if (!choices.isEmpty())
    {
        auto* combo = new QComboBox(parent);
        combo->addItems(choices);
        // A choice made ends the edit at once, as a drop list does.
        connect(combo, &QComboBox::activated, this,
                [this, combo]
                {
                    emit const_cast<CGridCtrlDelegate*>(this)->commitData(combo);
                    emit const_cast<CGridCtrlDelegate*>(this)->closeEditor(combo);
                });
        // A drop list opens with its list shown.
        QTimer::singleShot(0, combo, &QComboBox::showPopup);
        return combo;
    }
    if (m_grid.IsDigitEntry(index.column()))
    {
        auto* entry = new QLineEdit(parent);
        entry->setAlignment(Qt::AlignCenter);
        entry->installEventFilter(const_cast<CGridCtrlDelegate*>(this));
        return entry;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void CGridCtrlDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data().toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentIndex(combo->findText(text));
    else if (auto* entry = qobject_cast<QLineEdit*>(editor))
        entry->setText(text);
}

void CGridCtrlDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
    {
        if (combo->currentIndex() >= 0 && combo->currentText() != index.data().toString())
            emit m_grid.DropChosen(index.row(), index.column(), combo->currentIndex());
    }
    else if (auto* entry = qobject_cast<QLineEdit*>(editor))
    {
        if (entry->text() != index.data().toString())
            emit m_grid.TextEntered(index.row(), index.column(), entry->text());
    }
}

// Digits only: any other printable key beeps and is dropped.
bool CGridCtrlDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched))
    {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !(text.at(0) >= u'0' && text.at(0) <= u'9'))
        {
            QApplication::beep();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
