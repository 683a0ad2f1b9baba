#pragma once

#include "WatchPoller.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CCommandTable;
struct CommandDef;
class CGatedTimer;
class QListWidget;
class QMessageBox;
class QTableWidget;

// The watch window ("Watch"): the items of the map's watch list with their values, triggers, actions
// and periods, and the log. Polls on a one-second timer that skips while the busy gate is shut.
class CWatchDlg : public QWidget
{
    Q_OBJECT
public:
    enum Column
    {
        kNumber,
        kNodeID,
        kDestID,
        kRegister,
        kField,
        kValue,
        kTrigger,
        kEvents,
        kAction,
        kLog,
        kPeriod,
        kColumns
    };

    CWatchDlg(CRioHal& hal, CWatchList& items, CRouteResolver& routes, QWidget* parent = nullptr);
    ~CWatchDlg() override;

    void SetModifiedFlag(bool* flag) { m_poller.SetModifiedFlag(flag); }
    void SetConnectedFlag(const bool* flag) { m_poller.SetConnectedFlag(flag); }
    void SetPEList(const CPEList* pes) { m_poller.SetPEList(pes); }
    void AddWatchItem(const WatchRequest& request);
    void LoadItemsFromMap();
    void RemoveAllItems();
    CWatchPoller& Poller() { return m_poller; }
    // The map's name as the watch report shows it.
    void SetMapName(std::function<std::string()> mapName) { m_mapName = std::move(mapName); }
    // "Generate Report": the watch report of the items and the log records.
    void GenerateReport();
    QTableWidget* Table() const { return m_table; }
    QListWidget* LogBox() const { return m_logBox; }
    // Highlights a PE's node on the map (the Highlight PE action).
    void SetHighlighter(std::function<void(int32_t peId)> highlight) { m_highlight = std::move(highlight); }
    // Runs after an item's trigger action (the watch-trigger event script).
    void SetTriggerHandler(std::function<void(int32_t index)> handler)
    {
        m_triggerHandler = std::move(handler);
    }
    // The trigger settings of a row, opened without blocking; OK stores them.
    class CTriggerDlg* EditTrigger(int32_t row);
    void SaveLog();
    // Shows a line the poller logged, following the end of the log when it was shown.
    void AddLogLine(const std::string& line);
    QSize sizeHint() const override { return {1080, 420}; }

private:
    void FillRow(int32_t row);
    void OnItemChanged(int row, int column);
    void OnContextMenu(const QPoint& pos);
    void RunAction(int32_t item);
    // The window's commands, one row each: its menus' and the popup of an item's cell.
    std::vector<CommandDef> CommandList();
    void SetBase(int32_t radix);
    void ClearLog();
    void SetAllEnabled(bool enabled);
    void TogglePopupItem();
    void SetPopupItem(int32_t CWatchItem::*field, int32_t value);

    CWatchList& m_items;
    CWatchPoller m_poller;
    std::function<std::string()> m_mapName;
    std::unique_ptr<CCommandTable> m_commands;
    CGatedTimer* m_timer;
    QTableWidget* m_table;
    QListWidget* m_logBox;
    QMessageBox* m_notify = nullptr;
    std::function<void(int32_t)> m_highlight;
    std::function<void(int32_t)> m_triggerHandler;
    bool m_filling = false;
    int32_t m_popupRow = -1; // the item whose cell's popup is open
};
