#include "GridCtrl.h"

#include "ColorRef.h"
#include "GridCtrlDelegate.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

#include <algorithm>

CGridCtrl::CGridCtrl(QWidget* parent) : QTableWidget(parent), m_delegate(new CGridCtrlDelegate(*this))
{
    setItemDelegate(m_delegate);
    verticalHeader()->hide();
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

CGridCtrl::~CGridCtrl() = default;

void CGridCtrl::SetLayout(int rows, const std::vector<Column>& columns)
{
    clear();
    clearSpans();
    m_dropLists.clear();
    m_digitColumns.clear();
    setRowCount(rows);
    setColumnCount(static_cast<int>(columns.size()));
    QStringList headings;
    for (const Column& column : columns)
        headings << column.heading;
    setHorizontalHeaderLabels(headings);
    for (int c = 0; c < columnCount(); ++c)
    {
        setColumnWidth(c, columns[static_cast<size_t>(c)].width);
        for (int r = 0; r < rows; ++r)
            SetCell(r, c, QString());
    }
}

void CGridCtrl::JoinRows(int column, int row, int count)
{
    setSpan(row, column, count, 1);
}

void CGridCtrl::SetCell(int row, int column, const QString& text, uint32_t colorRef)
{
    QTableWidgetItem* cell = item(row, column);
    if (cell == nullptr)
    {
        cell = new QTableWidgetItem;
        cell->setTextAlignment(Qt::AlignCenter);
        setItem(row, column, cell);
    }
    cell->setText(text);
    cell->setBackground(FromColorRef(colorRef));
    cell->setForeground(Qt::black);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_dropLists.count(column) != 0 || IsDigitEntry(column))
        flags |= Qt::ItemIsEditable;
    cell->setFlags(flags);
}

QString CGridCtrl::CellText(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

uint32_t CGridCtrl::CellColorRef(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? ToColorRef(cell->background().color()) : 0xFFFFFF;
}

void CGridCtrl::SetDropList(int column, const QStringList& choices)
{
    m_dropLists[column] = choices;
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem* cell = item(r, column))
            cell->setFlags(cell->flags() | Qt::ItemIsEditable);
}

void CGridCtrl::SetDigitEntry(int column)
{
    m_digitColumns.push_back(column);
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem* cell = item(r, column))
            cell->setFlags(cell->flags() | Qt::ItemIsEditable);
}

QStringList CGridCtrl::DropList(int column) const
{
    const auto it = m_dropLists.find(column);
    return it == m_dropLists.end() ? QStringList() : it->second;
}

bool CGridCtrl::IsDigitEntry(int column) const
{
    return std::find(m_digitColumns.begin(), m_digitColumns.end(), column) != m_digitColumns.end();
}

uint32_t CGridCtrl::ToColorRef(const QColor& colour)
{
    return static_cast<uint32_t>(colour.red()) | static_cast<uint32_t>(colour.green()) << 8 |
           static_cast<uint32_t>(colour.blue()) << 16;
}

void CGridCtrl::FitToContents()
{
    QHeaderView* header = horizontalHeader();
    for (int c = 0; c < columnCount(); ++c)
    {
        const int needed = std::max(header->sectionSizeHint(c), sizeHintForColumn(c));
        if (needed > columnWidth(c))
            setColumnWidth(c, needed);
    }
    // The grid shows every cell where the screen has room for them; on a smaller screen it takes most of
    // the screen (the rest is left for its window's margins and other rows) and scrolls, instead of
    // making its window run past the screen's edge.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize content = ContentSize();
    const QSize room = shown ? shown->availableGeometry().size() * 0.9 : content;
    const bool fits = content.width() <= room.width() && content.height() <= room.height();
    setHorizontalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setMinimumSize(content.boundedTo(room));
}

QSize CGridCtrl::ContentSize() const
{
    int width = 2 * frameWidth();
    for (int c = 0; c < columnCount(); ++c)
        width += columnWidth(c);
    int height = 2 * frameWidth() + horizontalHeader()->sizeHint().height();
    for (int r = 0; r < rowCount(); ++r)
        height += rowHeight(r);
    return {width, height};
}
