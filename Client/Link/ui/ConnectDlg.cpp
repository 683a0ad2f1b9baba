#include "ConnectDlg.h"

#include "ConnectEthernetLogic.h"
#include "TargetRow.h"
#include "TreeContentsSize.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// Between steps the window paints; a step takes what has arrived without waiting.
constexpr int kStepIntervalMs = 25;
// The list shows this many rows without scrolling.
constexpr int kVisibleRows = 8;
} // namespace

CConnectDlg::CConnectDlg(CConnectEthernetLogic& logic, QWidget* parent)
    : QWidget(parent), m_logic(logic), m_settings(ProbeLinkSettings::Read()), m_search(logic.Targets()),
      m_list(new QTreeWidget(this)), m_find(new QPushButton(tr("&Find Targets"), this)),
      m_delete(new QPushButton(tr("Delete Target"), this))
{
    QStringList titles;
    for (int c = 0; c < TARGET_COLUMN_COUNT; ++c)
        titles << QString::fromUtf8(TargetRow::ColumnTitle(c));
    m_list->setHeaderLabels(titles);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_find);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    m_timer.setInterval(kStepIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &CConnectDlg::SearchStep);
    connect(m_find, &QPushButton::clicked, this, &CConnectDlg::FindTargets);
    connect(m_delete, &QPushButton::clicked, this, &CConnectDlg::DeleteTarget);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CConnectDlg::RowChosen);
    ShowRows();
}

void CConnectDlg::FindTargets()
{
    if (m_search.IsRunning())
        return;
    m_logic.ForgetChoice();
    emit captionChanged(QString::fromUtf8(CProbeSearch::kSearchingCaption));
    const bool started = m_search.Start(m_settings);
    ShowRows();
    if (!started)
    {
        emit captionChanged(QString::fromUtf8(CProbeSearch::kIdleCaption));
        return;
    }
    m_find->setEnabled(false);
    m_timer.start();
}

void CConnectDlg::SearchStep()
{
    const uint32_t before = m_search.Datagrams();
    const bool running = m_search.Step(0);
    if (m_search.Datagrams() != before)
        ShowRows();
    if (!running)
        StopSearch();
}

void CConnectDlg::StopSearch()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    m_search.Stop();
    ShowRows();
    m_find->setEnabled(true);
    emit captionChanged(QString::fromUtf8(CProbeSearch::kIdleCaption));
}

void CConnectDlg::ShowRows()
{
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    for (const TargetRow& row : m_logic.Targets().Rows())
    {
        QStringList texts;
        for (int c = 0; c < TARGET_COLUMN_COUNT; ++c)
            texts << QString::fromStdString(row.ColumnText(c));
        m_list->addTopLevelItem(new QTreeWidgetItem(texts));
    }
    if (const auto chosen = m_logic.Chosen())
        m_list->setCurrentItem(m_list->topLevelItem(static_cast<int>(*chosen)));
    FitTreeToContents(*m_list, kVisibleRows);
}

void CConnectDlg::RowChosen()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    m_logic.Choose(selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.front()));
}

void CConnectDlg::DeleteTarget()
{
    if (m_logic.DeleteChosen())
        ShowRows();
}
