#include "CPSQuadConfigDlg.h"

#include "CPSSerDesConfigDlg.h"
#include "GridCellDelegate.h"
#include "UserPrompt.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
using Q = CCPSQuadConfigGridLogic;

QColor Rgb(uint32_t rgb)
{
    return QColor(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF);
}

QStringList Items(const std::string& options)
{
    QStringList items = QString::fromStdString(options).split(QLatin1Char('\n'));
    items.removeAll(QString());
    return items;
}
} // namespace

CCPSQuadConfigDlg::CCPSQuadConfigDlg(CRioHal& hal, CNetworkModel& model, const bool& connected,
                                     QWidget* parent)
    : QDialog(parent), m_hal(hal), m_model(model), m_connected(connected), m_grid(new QTableWidget(this))
{
    setObjectName(QStringLiteral("PortLaneMapping"));
    setModal(false);
    m_grid->setColumnCount(Q::kColumns);
    QStringList headings;
    for (const char* h : Q::Headings())
        headings << QString::fromLatin1(h);
    m_grid->setHorizontalHeaderLabels(headings);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    m_grid->setItemDelegate(new CGridCellDelegate(
        {[this](int, int column) { return Items(m_logic ? m_logic->Options(column) : ""); },
         [](int) { return false; }, [](int) { return false; },
         [this](int row, int column, int index, const QString&)
         {
             // Applied after the editor has closed: the edit may ask questions and rebuild the grid.
             QMetaObject::invokeMethod(
                 this, [this, row, column, index] { ApplyEdit(row, column, index); }, Qt::QueuedConnection);
         }},
        m_grid));
    connect(m_grid, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column)
            {
                if (column == Q::kLanes)
                    OpenLanes(row);
            });
    auto* refresh = new QPushButton(tr("Refresh"));
    auto* enableAll = new QPushButton(tr("Enable All Inputs/Outputs"));
    auto* close = new QPushButton(tr("Close"));
    connect(refresh, &QPushButton::clicked, this, &CCPSQuadConfigDlg::Rebuild);
    connect(enableAll, &QPushButton::clicked, this, &CCPSQuadConfigDlg::EnableAll);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(refresh);
    buttons->addWidget(enableAll);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(1100, 480);
}

CCPSQuadConfigDlg::~CCPSQuadConfigDlg() = default;

bool CCPSQuadConfigDlg::SetTarget(int32_t pe, bool useRoutingTables)
{
    auto logic = std::make_unique<CCPSQuadConfigGridLogic>(m_hal, m_model, m_connected, useRoutingTables);
    if (!logic->SetTarget(pe))
        return false;
    m_logic = std::move(logic);
    setWindowTitle(QString::fromStdString(m_logic->Title()));
    if (isVisible())
        Rebuild();
    return true;
}

void CCPSQuadConfigDlg::Rebuild()
{
    if (!m_logic)
        return;
    GetUserPrompt().BeginWaitCursor();
    m_logic->Rebuild();
    GetUserPrompt().EndWaitCursor();
    Fill();
}

void CCPSQuadConfigDlg::Fill()
{
    m_grid->clearSpans();
    const auto& rows = m_logic->Rows();
    m_grid->setRowCount(static_cast<int>(rows.size()));
    QStringList quads;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    {
        quads << QString::number(rows[r].Quad);
        FillRow(r);
    }
    m_grid->setVerticalHeaderLabels(quads);
    m_grid->setCornerButtonEnabled(false);
    // The quad's configuration is one cell over the rows of that quad.
    for (int r = 0; r < static_cast<int>(rows.size());)
    {
        int end = r;
        while (end < static_cast<int>(rows.size()) && rows[end].Quad == rows[r].Quad)
            ++end;
        if (end - r > 1)
            m_grid->setSpan(r, Q::kQuadConfig, end - r, 1);
        r = end;
    }
}

void CCPSQuadConfigDlg::FillRow(int r)
{
    const Q::Row& row = m_logic->Rows()[r];
    for (int c = 0; c < Q::kColumns; ++c)
    {
        auto* item = new QTableWidgetItem(QString::fromStdString(row.Cells[c]));
        item->setTextAlignment(Qt::AlignCenter);
        item->setBackground(Rgb(c == Q::kStatus ? row.StatusColour : row.Background));
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!m_logic->Options(c).empty())
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        if (c == Q::kLanes)
            item->setToolTip(tr("Double-click to open the Lane Configuration Dialog."));
        m_grid->setItem(r, c, item);
    }
}

void CCPSQuadConfigDlg::ApplyEdit(int row, int column, int index)
{
    const size_t before = m_logic->Rows().size();
    const bool rebuilt = column == Q::kQuadConfig || column == Q::kSpeed;
    m_logic->Edit(static_cast<size_t>(row), column, index);
    if (rebuilt || m_logic->Rows().size() != before)
        Fill();
    else
        FillRow(row);
}

void CCPSQuadConfigDlg::EnableAll()
{
    m_logic->EnableAllInputsOutputs();
    Fill();
}

CCPSSerDesConfigDlg* CCPSQuadConfigDlg::OpenLanes(int row)
{
    if (!m_logic || !m_logic->Target() || row < 0 || row >= static_cast<int>(m_logic->Rows().size()))
        return nullptr;
    const Q::Row& r = m_logic->Rows()[row];
    CCPSSerDesConfigDlg*& dlg = m_laneDialogs[r.Port];
    if (!dlg)
        dlg = new CCPSSerDesConfigDlg(this);
    dlg->SetTarget(CCPSSerDesConfigLogic(*m_logic->Target(), r.Port, r.FirstLane, r.LastLane));
    dlg->show();
    dlg->raise();
    return dlg;
}
