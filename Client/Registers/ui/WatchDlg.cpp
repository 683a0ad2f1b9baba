/*
 * Shows the map's watch items as table rows above a log, and turns clicks, menu commands and
 * poller events into changes of those items. A row number is the item's index in the shared watch
 * list, which the table mirrors and does not own. The timer drives the poller, which reports back
 * through three callbacks: refill a row, run an item's action, add a log line. Popup commands act
 * on m_popupRow, which OnContextMenu sets before the menu opens. When the item count changes, the
 * table must be resized before FillRow can show a new row.
 */
#include "WatchDlg.h"

#include "WaitCursor.h"
#include "WatchWindowReport.h"

#include "CommandTable.h"
#include "FileChooser.h"
#include "GatedTimer.h"
#include "StringPrintf.h"
#include "TriggerDlg.h"
#include "UserPrompt.h"
#include "WatchItem.h"
#include "WatchList.h"

#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
// Popup ids count up from 1, so kSetPeriodHigh is 13. They share one command table with the menu
// ids above them, so no number may occur twice.
enum Command : int32_t
{
    kSaveLog = 32890,
    kClearLog = 32891,
    kGenerateReport = 32998,
    kHex = 32870,
    kDecimal = 32871,
    kBinary = 32872,
    kEnableAll = 32894,
    kDisableAll = 32895,
    // The popup of an item's cell.
    kToggle = 1,
    kRemove,
    kResetEvents,
    kSetActionNone,
    kSetActionHighlight,
    kSetActionMessage,
    kSetActionBeep,
    kSetLogOff,
    kSetLogContinuous,
    kSetLogTrigger,
    kSetPeriodLow,
    kSetPeriodMedium,
    kSetPeriodHigh,
};

// The popup of a cell, by the column clicked; empty where the column has none.
MenuEntry CellMenu(int column)
{
    using M = MenuEntry;
    switch (column)
    {
    case CWatchDlg::kNumber:
        return M::SubMenu("", {M::Command(kToggle), M::Command(kRemove)});
    case CWatchDlg::kEvents:
        return M::SubMenu("", {M::Command(kResetEvents)});
    case CWatchDlg::kAction:
        return M::SubMenu("", {M::Command(kSetActionNone), M::Command(kSetActionHighlight),
                               M::Command(kSetActionMessage), M::Command(kSetActionBeep)});
    case CWatchDlg::kLog:
        return M::SubMenu(
            "", {M::Command(kSetLogOff), M::Command(kSetLogContinuous), M::Command(kSetLogTrigger)});
    case CWatchDlg::kPeriod:
        return M::SubMenu(
            "", {M::Command(kSetPeriodLow), M::Command(kSetPeriodMedium), M::Command(kSetPeriodHigh)});
    // Also reached for a click to the right of the last column, where columnAt gives -1.
    // OnContextMenu then opens nothing.
    default:
        return M::SubMenu("", {});
    }
}
// Headings and widths are both indexed by column number, 11 entries each. A new column needs an
// entry at the same position in both, because the constructor reads kColumns of them without a
// check.
const char* const kHeadings[] = {"#",       "NodeID",  "DestID", "Register", "BF",         "Value",
                                 "Trigger", "#Events", "Action", "Log",      "Updt Period"};
const int kWidths[] = {60, 60, 60, 175, 125, 90, 150, 70, 100, 60, 85};
} // namespace

CWatchDlg::CWatchDlg(CRioHal& hal, CWatchList& items, CRouteResolver& routes, QWidget* parent)
    : QWidget(parent, Qt::Window), m_items(items), m_poller(hal, items, routes),
      m_commands(std::make_unique<CCommandTable>(this)), m_timer(new CGatedTimer(this))
{
    setWindowTitle("Watch");
    m_table = new QTableWidget(0, kColumns, this);
    for (int c = 0; c < kColumns; ++c)
    {
        m_table->setHorizontalHeaderItem(c, new QTableWidgetItem(kHeadings[c]));
        m_table->setColumnWidth(c, kWidths[c]);
    }
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_logBox = new QListWidget(this);
    // One line each: a line added costs the same however long the log has grown.
    m_logBox->setUniformItemSizes(true);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_table);
    splitter->addWidget(m_logBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    m_commands->AddAll(CommandList());
    m_commands->BuildMenuBar(
        bar,
        {MenuEntry::SubMenu("&Log", {MenuEntry::Command(kSaveLog), MenuEntry::Command(kClearLog),
                                     MenuEntry::Command(kGenerateReport)}),
         MenuEntry::SubMenu(
             "&Base", {MenuEntry::Command(kHex), MenuEntry::Command(kDecimal), MenuEntry::Command(kBinary)}),
         MenuEntry::SubMenu("&Control", {MenuEntry::Command(kEnableAll), MenuEntry::Command(kDisableAll)})});
    // The callbacks are matched by position: row changed, item triggered, line logged. The first
    // two take the same argument, so swapping them would still compile. On a trigger the item's
    // own action runs before the external handler.
    m_poller.SetCallbacks({[this](int32_t item) { FillRow(item); },
                           [this](int32_t item)
                           {
                               RunAction(item);
                               if (m_triggerHandler)
                                   m_triggerHandler(item);
                           },
                           [this](const std::string& line) { AddLogLine(line); }});
    // Reports every change of a cell, including those FillRow makes itself; m_filling tells the
    // two apart.
    connect(m_table, &QTableWidget::cellChanged, this, &CWatchDlg::OnItemChanged);
    connect(m_table, &QTableWidget::customContextMenuRequested, this, &CWatchDlg::OnContextMenu);
    connect(m_table, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column)
            {
                if (column == kTrigger)
                    EditTrigger(row);
                else if (column == kNumber && m_items.GetAt(row))
                {
                    // The table has no edit triggers, so a double click on the number is free to
                    // act as a second way to switch the item, besides its check box.
                    m_poller.SetEnabled(row, !m_items.GetAt(row)->Enabled);
                    FillRow(row);
                }
            });
    connect(m_timer, &CGatedTimer::Tick, this, [this] { m_poller.Tick(); });
    m_timer->Start(1000);
    // The column widths add up to 1035 pixels, so this width shows all of them without scrolling
    // sideways.
    resize(1100, 420);
}

CWatchDlg::~CWatchDlg() = default;

// The log part comes from the poller's records, not from the lines in the list box. Without a map
// name function the name is left empty. The wait cursor object lives until the end of the method.
void CWatchDlg::GenerateReport()
{
    CWaitCursor wait;
    CWatchWindowReport report;
    report.SetMapName(m_mapName ? m_mapName() : std::string());
    report.Generate(m_items, m_poller.LogRecords(), m_poller.GetBase());
}

std::vector<CommandDef> CWatchDlg::CommandList()
{
    return {
        // Log.
        {.id = kSaveLog, .text = "&Save Log", .handler = [this] { SaveLog(); }},
        {.id = kClearLog, .text = "&Clear Log", .handler = [this] { ClearLog(); }},
        {.id = kGenerateReport, .text = "Generate Report", .handler = [this] { GenerateReport(); }},
        // Base.
        {.id = kHex,
         .text = "&Hex",
         .checked = [this] { return m_poller.GetBase() == 16; },
         .handler = [this] { SetBase(16); }},
        {.id = kDecimal,
         .text = "&Decimal",
         .checked = [this] { return m_poller.GetBase() == 10; },
         .handler = [this] { SetBase(10); }},
        {.id = kBinary,
         .text = "&Binary",
         .checked = [this] { return m_poller.GetBase() == 2; },
         .handler = [this] { SetBase(2); }},
        // Control.
        {.id = kEnableAll, .text = "&Enable All", .handler = [this] { SetAllEnabled(true); }},
        {.id = kDisableAll, .text = "&Disable All", .handler = [this] { SetAllEnabled(false); }},
        // The popup of the item's cell that was clicked.
        {.id = kToggle, .text = "&Toggle", .handler = [this] { TogglePopupItem(); }},
        {.id = kRemove, .text = "&Remove", .handler = [this] { m_poller.RemoveItem(m_popupRow); }},
        {.id = kResetEvents,
         .text = "&Reset",
         .handler = [this] { SetPopupItem(&CWatchItem::TriggerCount, 0); }},
        {.id = kSetActionNone,
         .text = "&None",
         .handler = [this] { SetPopupItem(&CWatchItem::ActionType, CWatchItem::kActionNone); }},
        {.id = kSetActionHighlight,
         .text = "Highlight &PE",
         .handler = [this] { SetPopupItem(&CWatchItem::ActionType, CWatchItem::kActionHighlightPE); }},
        {.id = kSetActionMessage,
         .text = "&Message Box",
         .handler = [this] { SetPopupItem(&CWatchItem::ActionType, CWatchItem::kActionMessageBox); }},
        {.id = kSetActionBeep,
         .text = "&Beep",
         .handler = [this] { SetPopupItem(&CWatchItem::ActionType, CWatchItem::kActionBeep); }},
        {.id = kSetLogOff,
         .text = "&Off",
         .handler = [this] { SetPopupItem(&CWatchItem::Log, CWatchItem::kLogNone); }},
        {.id = kSetLogContinuous,
         .text = "&Continuous",
         .handler = [this] { SetPopupItem(&CWatchItem::Log, CWatchItem::kLogAll); }},
        {.id = kSetLogTrigger,
         .text = "&Trigger",
         .handler = [this] { SetPopupItem(&CWatchItem::Log, CWatchItem::kLogTriggers); }},
        {.id = kSetPeriodLow,
         .text = "&Low",
         .handler = [this] { SetPopupItem(&CWatchItem::UpdatePeriod, 5); }},
        {.id = kSetPeriodMedium,
         .text = "&Medium",
         .handler = [this] { SetPopupItem(&CWatchItem::UpdatePeriod, 3); }},
        {.id = kSetPeriodHigh,
         .text = "&High",
         .handler = [this] { SetPopupItem(&CWatchItem::UpdatePeriod, 1); }},
    };
}

// The base affects the value and trigger texts of every item, so all rows are written again. Lines
// already in the log box keep the base they were written in.
void CWatchDlg::SetBase(int32_t radix)
{
    m_poller.SetBase(radix);
    LoadItemsFromMap();
}

// The log exists twice, as the poller's records and as the lines shown. Both have to be emptied,
// or a report would still list what the window no longer shows.
void CWatchDlg::ClearLog()
{
    m_poller.ClearLog();
    m_logBox->clear();
}

void CWatchDlg::SetAllEnabled(bool enabled)
{
    m_poller.SetAllEnabled(enabled);
    LoadItemsFromMap();
}

// The row is not refilled here, as OnContextMenu reloads the table once the popup has closed.
void CWatchDlg::TogglePopupItem()
{
    if (const CWatchItem* item = m_items.GetAt(m_popupRow))
        m_poller.SetEnabled(m_popupRow, !item->Enabled);
}

// The member pointer lets one method serve the events, action, log and period commands: "&Low"
// passes UpdatePeriod and 5, and the period cell then reads "5 Seconds". Low, medium and high
// describe how often the item updates, so high has the smallest number, 1. A row without an item
// is ignored.
void CWatchDlg::SetPopupItem(int32_t CWatchItem::*field, int32_t value)
{
    if (CWatchItem* item = m_items.GetAt(m_popupRow))
        item->*field = value;
}

void CWatchDlg::AddWatchItem(const WatchRequest& request)
{
    int32_t index = m_poller.AddWatchItem(request);
    // Must come before FillRow, which returns early for a row the table does not have yet.
    m_table->setRowCount(m_items.GetCount());
    FillRow(index);
    show();
}

// Brings the table in line with the list after any change. A smaller row count drops the surplus
// rows with their cells; rows gained start without cells, which FillRow creates.
void CWatchDlg::LoadItemsFromMap()
{
    m_table->setRowCount(m_items.GetCount());
    for (int32_t i = 0; i < m_items.GetCount(); ++i)
        FillRow(i);
}

void CWatchDlg::RemoveAllItems()
{
    m_poller.RemoveAllItems();
    m_table->setRowCount(0);
}

// Writes one item into its row, creating missing cells and reusing present ones. Does nothing when
// the item is gone or the table has not grown to that row.
void CWatchDlg::FillRow(int32_t row)
{
    const CWatchItem* item = m_items.GetAt(row);
    if (!item || row >= m_table->rowCount())
        return;
    // Setting texts and check states emits cellChanged. Without this flag OnItemChanged would take
    // them for user input and call FillRow again from inside itself. It has to be cleared on every
    // way out, so no return may be added before the end.
    m_filling = true;
    auto cell = [&](int column, const std::string& text)
    {
        auto* entry = m_table->item(row, column);
        // The table takes ownership of the new cell, so it is never deleted here.
        if (!entry)
            m_table->setItem(row, column, entry = new QTableWidgetItem);
        entry->setText(QString::fromStdString(text));
    };
    cell(kNumber, std::to_string(row + 1));
    m_table->item(row, kNumber)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    m_table->item(row, kNumber)->setCheckState(item->Enabled ? Qt::Checked : Qt::Unchecked);
    // Node ids start at 0 inside and at 1 on screen, so PEID 0 is shown as 1, just as row 0 is
    // numbered 1.
    cell(kNodeID, std::to_string(item->PEID + 1));
    // 0xFFFF stands for no destination and leaves the cell blank; 0x12 is shown as "0012h".
    cell(kDestID, item->DestID == 0xFFFF ? std::string() : StringPrintf("%04Xh", item->DestID));
    cell(kRegister, item->RegName);
    cell(kField, item->BFName);
    cell(kValue, m_poller.ValueText(*item));
    cell(kTrigger, m_poller.ConditionText(*item));
    cell(kEvents, std::to_string(item->TriggerCount));
    cell(kAction, CWatchItem::GetActionText(item->ActionType));
    cell(kLog, CWatchItem::GetLogText(item->Log));
    cell(kPeriod, StringPrintf("%d Seconds", item->UpdatePeriod));
    m_filling = false;
}

// Handles a click on the check box in the number column. The poller is asked to make the change,
// and the row is then refilled from the item, so the box shows the state the item really has.
void CWatchDlg::OnItemChanged(int row, int column)
{
    if (m_filling || column != kNumber)
        return;
    bool wanted = m_table->item(row, column)->checkState() == Qt::Checked;
    m_poller.SetEnabled(row, wanted);
    FillRow(row);
}

void CWatchDlg::OnContextMenu(const QPoint& pos)
{
    // rowAt gives -1 below the last row, so a click there has to be turned away before the row is
    // stored for the popup commands.
    const int row = m_table->rowAt(pos.y());
    if (!m_items.GetAt(row))
        return;
    m_popupRow = row;
    std::unique_ptr<QMenu> menu(m_commands->BuildMenu(CellMenu(m_table->columnAt(pos.x())), this));
    if (menu->isEmpty())
        return;
    // Blocks until the popup closes, and the chosen command has run by then. The reload that
    // follows shows its effect and drops the last row if the item was removed.
    menu->exec(m_table->viewport()->mapToGlobal(pos));
    LoadItemsFromMap();
}

void CWatchDlg::AddLogLine(const std::string& line)
{
    // The log follows its end while the end is in sight (or its last line is selected); looking at
    // older lines keeps them in place.
    const QScrollBar* bar = m_logBox->verticalScrollBar();
    const int last = m_logBox->count() - 1;
    // Measured before the line is added, since adding raises the scroll bar's maximum and the end
    // would no longer look reached. The test for an empty log comes first so that item(-1) is
    // never dereferenced.
    const bool atEnd = last < 0 || bar->value() == bar->maximum() || m_logBox->item(last)->isSelected();
    m_logBox->addItem(QString::fromStdString(line));
    // Drops the oldest lines to keep the box at the limit: one line over it removes exactly one.
    // takeItem hands the item to the caller, hence the delete.
    while (static_cast<size_t>(m_logBox->count()) > CWatchPoller::kMaxLogLines)
        delete m_logBox->takeItem(0);
    if (atEnd)
        m_logBox->scrollToBottom();
}

// Opens the dialog without waiting for it and returns it, or nullptr when the row has no item. The
// dialog deletes itself on closing, so a caller must not keep the pointer. The item is written
// when the dialog is accepted; cancelling leaves it as it was.
CTriggerDlg* CWatchDlg::EditTrigger(int32_t row)
{
    CWatchItem* item = m_items.GetAt(row);
    if (!item)
        return nullptr;
    CTriggerSettings settings{item->ConditionType, item->Param1, item->Param2};
    auto* dlg = new CTriggerDlg(settings, m_poller.GetBase(), this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    connect(dlg, &QDialog::accepted, this,
            [this, row, dlg]
            {
                // The item may have gone while the dialog was open.
                CWatchItem* edited = m_items.GetAt(row);
                if (!edited)
                    return;
                // The dialog can still be read here although it deletes itself, because Qt puts
                // that deletion off until control is back in the event loop.
                edited->ConditionType = dlg->Settings().condition;
                edited->Param1 = dlg->Settings().x1;
                edited->Param2 = dlg->Settings().x2;
                m_poller.MarkModified();
                FillRow(row);
            });
    dlg->open();
    return dlg;
}

void CWatchDlg::SaveLog()
{
    FileChooserRequest request;
    request.filter = "Text Files (*.txt)|*.txt|All Files|*.*||";
    request.defaultExtension = "txt";
    request.save = true;
    std::string path;
    // A cancelled choice leaves the path unused and writes nothing.
    if (GetFileChooser().Choose(request, path))
        m_poller.SaveLog(path);
}

// Called by the poller when an item triggers. Does nothing for a missing item, for the action
// "none", or for a highlight while no highlighter is set.
void CWatchDlg::RunAction(int32_t index)
{
    CWatchItem* item = m_items.GetAt(index);
    if (item && item->ActionType == CWatchItem::kActionBeep)
        GetUserPrompt().Beep(MB_OK);
    else if (item && item->ActionType == CWatchItem::kActionHighlightPE && m_highlight)
    {
        // Set before the call, because the highlighter set by CRegisterTools ignores the id and
        // applies highlights for the whole model.
        item->Highlighted = true;
        m_highlight(item->PEID);
    }
    else if (item && item->ActionType == CWatchItem::kActionMessageBox)
    {
        // The notification stays until closed; further triggers only show it again.
        if (!m_notify)
        {
            // Made at the first trigger and kept as a child of this window, so a burst of triggers
            // shares one box. It is not modal and is shown with show(), so the poller's callback
            // returns at once.
            m_notify = new QMessageBox(QMessageBox::Warning, "Trigger!", "A watch item has triggered.",
                                       QMessageBox::Ok, this);
            m_notify->setModal(false);
        }
        m_notify->show();
        m_notify->raise();
    }
}
