#pragma once

#include "WatchRequest.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class CPEList;
class CRioHal;
class CRouteResolver;
class CWatchItem;
class CWatchList;

// The watch window's state and rules: the items of the map's watch list, polled on a one-second tick at
// their own period, their trigger conditions, actions and log. The window is a view over it and hears
// of changes through the callbacks.
//
// A poll blocks on maintenance reads and its actions may show windows or run scripts, so a tick that
// arrives while a poll is running (or while the busy gate is shut) is skipped, and an item removed
// during a poll is not touched again.
class CWatchPoller
{
public:
    static constexpr size_t kMaxLogLines = 5000;

    struct LogRecord
    {
        int64_t timeMs = 0;
        std::string regName;
        std::string fieldName;
        int32_t numBits = 0;
        uint32_t oldValue = 0;
        uint32_t newValue = 0;
        std::string condition;
        int32_t events = 0;
        int32_t peId = -1; // the item's PE and destination ID, for the report
        uint16_t destId = 0xFFFF;
    };
    struct Callbacks
    {
        std::function<void(int32_t item)> rowChanged;
        std::function<void(int32_t item)> triggered; // the item's action and the event script
        std::function<void(const std::string& line)> logAdded;
    };

    CWatchPoller(CRioHal& hal, CWatchList& items, CRouteResolver& routes);

    void SetConnectedFlag(const bool* connected) { m_connected = connected; }
    void SetModifiedFlag(bool* modified) { m_modified = modified; }
    void SetPEList(const CPEList* pes) { m_pes = pes; }
    void SetCallbacks(Callbacks callbacks) { m_callbacks = std::move(callbacks); }
    void SetBase(int32_t base) { m_base = base; }
    int32_t GetBase() const { return m_base; }

    // A disabled "BF Changes" item with the field value of the request; returns its index.
    int32_t AddWatchItem(const WatchRequest& request);
    // Enabling needs a connection (else the message and false); the countdown starts afresh.
    bool SetEnabled(int32_t index, bool enabled);
    void SetAllEnabled(bool enabled);
    // Asks "Remove this watch item?"; true when removed.
    bool RemoveItem(int32_t index);
    void RemoveAllItems();

    // The one-second tick.
    void Tick();
    bool Polling() const { return m_polling; }
    void MarkModified() const
    {
        if (m_modified)
            *m_modified = true;
    }

    const std::deque<std::string>& LogLines() const { return m_log; }
    const std::deque<LogRecord>& LogRecords() const { return m_records; }
    void ClearLog();
    // Writes every log line, each followed by a line break; false after the message.
    bool SaveLog(const std::string& path) const;
    // How many log lines and records are kept; the oldest go first.
    void SetLogLimit(size_t limit) { m_logLimit = limit; }

    // The field of a 32-bit word between positions msb and lsb, counted from bit 31 (position 0).
    static uint32_t FieldValue(uint32_t word, int32_t msb, int32_t lsb);
    std::string ValueText(const CWatchItem& item) const;
    std::string ConditionText(const CWatchItem& item) const;
    std::string LogLine(const CWatchItem& item, int64_t timeMs) const;
    // "%d/%m/%Y %H:%M:%S" of the local time.
    static std::string LocalTimeText(int64_t timeMs);

private:
    bool Connected() const { return m_connected && *m_connected; }
    bool Contains(const CWatchItem* item) const;
    int32_t IndexOf(const CWatchItem* item) const;
    void Poll(CWatchItem& item);
    void Disable(CWatchItem& item, const std::string& why);
    void AddLine(const std::string& line);
    void AddRecord(const CWatchItem& item, int64_t timeMs);

    CRioHal& m_hal;
    CWatchList& m_items;
    CRouteResolver& m_routes;
    const bool* m_connected = nullptr;
    bool* m_modified = nullptr;
    const CPEList* m_pes = nullptr;
    Callbacks m_callbacks;
    int32_t m_base;
    bool m_polling = false;
    std::deque<std::string> m_log;
    std::deque<LogRecord> m_records;
    size_t m_logLimit = kMaxLogLines;
};
