/*
 * Lists the port rows that the logic produces, with a status text below. RunIDTPortQuadDlg makes
 * the logic, lets SetTarget decide whether there is anything to show and then runs the dialog over
 * it. The constructor fills the list through Refresh, and the Refresh button repeats the same
 * path.
 */
#include "IDTPortQuadDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// The trained and untrained marks: a small green or grey disc.
QIcon StateIcon(bool trained)
{
    // A new QPixmap has undefined content, so it is cleared before painting. The circle of 10 in a
    // square of 12 leaves a pixel on each side for the smoothed outline.
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::darkGray);
    painter.setBrush(trained ? QColor(0, 160, 0) : QColor(200, 200, 200));
    painter.drawEllipse(1, 1, 10, 10);
    return QIcon(pixmap);
}
} // namespace

CIDTPortQuadDlg::CIDTPortQuadDlg(CIDTPortQuadDlgLogic& logic, QWidget* parent)
    : QDialog(parent), m_logic(logic), m_list(new QTreeWidget), m_status(new QLabel)
{
    setWindowTitle(tr("IDT Port / Quad Map"));
    QStringList columns;
    for (const std::string& c : logic.Columns())
        columns << QString::fromStdString(c);
    m_list->setHeaderLabels(columns);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A column is ten letters wide: if an x takes 7 pixels, that is 70, and six columns need 420
    // before the frame and scroll bar are added.
    const int width = m_list->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 10;
    for (int c = 0; c < columns.size(); ++c)
        m_list->setColumnWidth(c, width);
    // Every column shows without scrolling across, and the rows of a switch of 18 ports nearly all.
    m_list->setMinimumSize(width * int(columns.size()) + m_list->frameWidth() * 2 +
                               m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4,
                           m_list->fontMetrics().lineSpacing() * 16);
    auto* refresh = new QPushButton(tr("Refresh"));
    auto* close = new QPushButton(tr("Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(refresh);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    connect(refresh, &QPushButton::clicked, this, &CIDTPortQuadDlg::Refresh);
    connect(close, &QPushButton::clicked, this, &CIDTPortQuadDlg::accept);
    Refresh();
}

void CIDTPortQuadDlg::Refresh()
{
    m_logic.Refresh();
    // Deletes the old items, so a selection doesn't survive a refresh.
    m_list->clear();
    for (const CIDTPortQuadDlgLogic::Row& r : m_logic.Rows())
    {
        auto* item =
            new QTreeWidgetItem({QString::fromStdString(r.Port), QString::fromStdString(r.Quad),
                                 QString::fromStdString(r.TypeOrLane), QString::fromStdString(r.Width),
                                 QString::fromStdString(r.Speed), QString::fromStdString(r.Trained)});
        item->setIcon(0, StateIcon(r.IsTrained));
        // Starts at 1 because column 0 carries the icon and keeps its default alignment.
        for (int c = 1; c < item->columnCount(); ++c)
            item->setTextAlignment(c, Qt::AlignCenter);
        m_list->addTopLevelItem(item);
    }
    m_status->setText(QString::fromStdString(m_logic.Status()));
}

void RunIDTPortQuadDlg(QWidget* parent, CRioHal& hal, CNetworkModel& model, CPEPrimitive& pe,
                       const bool& connected, bool useRoutingTables)
{
    // Declared before the dialog so that it is destroyed after it, as the dialog keeps a
    // reference.
    CIDTPortQuadDlgLogic logic(hal);
    if (!logic.SetTarget(model, pe, connected, useRoutingTables))
        return;
    CIDTPortQuadDlg dlg(logic, parent);
    dlg.exec();
}
