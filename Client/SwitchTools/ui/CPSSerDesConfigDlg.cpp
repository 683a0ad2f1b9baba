#include "CPSSerDesConfigDlg.h"

#include "GatedTimer.h"
#include "GridCellDelegate.h"
#include "IDT_DFE_AdjustParamsDlg.h"
#include "IDT_DFE_MonitorParamsDlg.h"
#include "IDT_DFE_Run.h"
#include "IDT_DFE_ScanParamsDlg.h"
#include "UserPrompt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
using S = CCPSSerDesConfigLogic;
constexpr int kTickMs = 1000;

const char* RunTip(int column)
{
    switch (column)
    {
    case S::kDfeScan:
        return "Press button to scan DFE parameters and select the best.";
    case S::kDfeMonitor:
        return "Press button to monitor bit error rate for each link, and invoke berAdjust if/when "
               "necessary.";
    default:
        return "Press button to adjust DFE parameters based on bit error rate.";
    }
}
} // namespace

CCPSSerDesConfigDlg::CCPSSerDesConfigDlg(QWidget* parent)
    : QDialog(parent), m_grid(new QTableWidget(this)), m_timer(new CGatedTimer(this))
{
    setObjectName(QStringLiteral("SerDesConfiguration"));
    setModal(false);
    m_grid->setColumnCount(S::kColumns);
    QStringList headings;
    for (const char* h : S::Headings())
        headings << QString::fromLatin1(h);
    m_grid->setHorizontalHeaderLabels(headings);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() * 2 + 8);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    m_grid->setItemDelegate(new CGridCellDelegate(
        {[](int row, int column)
         {
             QStringList items = row == 0
                                     ? QStringList()
                                     : QString::fromStdString(S::Options(column)).split(QLatin1Char('\n'));
             items.removeAll(QString());
             return items;
         },
         [](int column) { return S::Typed(column); }, [](int column) { return S::TakesSign(column); },
         [this](int row, int column, int index, const QString& text)
         {
             QMetaObject::invokeMethod(
                 this, [this, row, column, index, text] { ApplyEdit(row, column, index, text); },
                 Qt::QueuedConnection);
         }},
        m_grid));
    connect(m_timer, &CGatedTimer::Tick, this, &CCPSSerDesConfigDlg::Tick);
    auto* refresh = new QPushButton(tr("Refresh"));
    auto* close = new QPushButton(tr("Close"));
    connect(refresh, &QPushButton::clicked, this, &CCPSSerDesConfigDlg::Refresh);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(refresh);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(1200, 300);
}

CCPSSerDesConfigDlg::~CCPSSerDesConfigDlg() = default;

void CCPSSerDesConfigDlg::SetTarget(const CCPSSerDesConfigLogic& logic)
{
    if (m_logic && m_logic->Counting())
        m_logic->StopCounting();
    m_logic.emplace(logic);
    setWindowTitle(QString::fromStdString(m_logic->Title()));
    Refresh();
}

void CCPSSerDesConfigDlg::Refresh()
{
    if (!m_logic)
        return;
    GetUserPrompt().BeginWaitCursor();
    m_logic->Refresh();
    GetUserPrompt().EndWaitCursor();
    Fill();
}

void CCPSSerDesConfigDlg::Fill()
{
    m_grid->clearSpans();
    m_grid->setRowCount(static_cast<int>(m_logic->Lanes()) + 1);
    QStringList lanes{QString()};
    for (int c = 0; c < S::kColumns; ++c)
        m_grid->setItem(0, c, new QTableWidgetItem);
    const auto group = [this](int column, int span, const QString& text)
    {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        item->setFlags(Qt::ItemIsEnabled);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        m_grid->setItem(0, column, item);
        m_grid->setSpan(0, column, 1, span);
    };
    group(S::kStrength, 3, tr("Transmitter"));
    group(S::kDfeOn, S::kTap4 - S::kDfeOn + 1, tr("Receiver"));
    m_grid->setRowHeight(0, m_grid->fontMetrics().height() + 6);
    for (uint32_t l = 0; l < m_logic->Lanes(); ++l)
    {
        lanes << QString::number(m_logic->FirstLane() + l);
        FillLane(l);
    }
    m_grid->setVerticalHeaderLabels(lanes);
}

void CCPSSerDesConfigDlg::FillLane(uint32_t laneRow)
{
    const auto& cells = m_logic->Row(laneRow);
    const int r = GridRow(laneRow);
    for (int c = 0; c < S::kColumns; ++c)
    {
        if (c == S::kDfeScan || c == S::kDfeMonitor || c == S::kDfeAdjust)
        {
            if (!m_grid->cellWidget(r, c))
            {
                auto* run = new QPushButton(tr("Run"));
                run->setToolTip(QString::fromLatin1(RunTip(c)));
                connect(run, &QPushButton::clicked, this, [this, c, laneRow] { RunDfe(c, laneRow); });
                m_grid->setCellWidget(r, c, run);
            }
            continue;
        }
        auto* item = new QTableWidgetItem(QString::fromStdString(cells[c]));
        item->setTextAlignment(Qt::AlignCenter);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (S::Typed(c) || !S::Options(c).empty())
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        m_grid->setItem(r, c, item);
    }
}

void CCPSSerDesConfigDlg::ApplyEdit(int row, int column, int index, const QString& text)
{
    if (row < 1)
        return;
    const uint32_t lane = static_cast<uint32_t>(row - 1);
    if (index >= 0)
        m_logic->EditChoice(lane, column, index);
    else
        m_logic->EditText(lane, column, text.toStdString());
    UpdateTimer();
    Fill();
}

void CCPSSerDesConfigDlg::UpdateTimer()
{
    if (m_logic->Counting() && !m_timer->IsActive())
        m_timer->Start(kTickMs);
    else if (!m_logic->Counting())
        m_timer->Stop();
}

void CCPSSerDesConfigDlg::Tick()
{
    if (!m_logic)
        return;
    const int32_t status = m_logic->Tick();
    UpdateTimer();
    for (uint32_t l = 0; l < m_logic->Lanes(); ++l)
        for (int c : {S::kCountEnable, S::kCount, S::kRate})
            if (QTableWidgetItem* item = m_grid->item(GridRow(l), c))
                item->setText(QString::fromStdString(m_logic->Row(l)[c]));
    if (status != 0)
        GetUserPrompt().MessageBox("Error counting stopped: the counters could not be read.",
                                   "IDT SerDes Configuration", MB_OK | MB_ICONERROR);
}

void CCPSSerDesConfigDlg::RunDfe(int column, uint32_t laneRow)
{
    const uint32_t lane = m_logic->FirstLane() + laneRow;
    CIDT_DFE_Run run(m_logic->Target(), m_logic->Port(), lane);
    GetUserPrompt().BeginWaitCursor();
    const DfeBasis basis{1, 7, run.PortSpeedMHz(), run.MeasureReadSeconds()};
    GetUserPrompt().EndWaitCursor();
    // The grids wait for the run; nothing in them may change the switch meanwhile.
    QWidget* mapping = parentWidget();
    setEnabled(false);
    if (mapping)
        mapping->setEnabled(false);
    if (column == S::kDfeScan)
    {
        CIDT_DFE_ScanParamsDlg dlg(basis, this);
        if (dlg.exec() == QDialog::Accepted)
            run.Scan(dlg.Logic().Params());
    }
    else if (column == S::kDfeMonitor)
    {
        CIDT_DFE_MonitorParamsDlg dlg(basis, this);
        if (dlg.exec() == QDialog::Accepted)
            run.Monitor(dlg.Logic().Params());
    }
    else
    {
        CIDT_DFE_AdjustParamsDlg dlg(basis, this);
        if (dlg.exec() == QDialog::Accepted)
            run.Adjust(dlg.Logic().Params());
    }
    setEnabled(true);
    if (mapping)
        mapping->setEnabled(true);
    Refresh();
}
