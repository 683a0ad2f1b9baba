#include "WatchPoller.h"

#include "BusyGate.h"
#include "Clock.h"
#include "NumberNotation.h"
#include "PEList.h"
#include "RioHal.h"
#include "RouteResolver.h"
#include "SafeFile.h"
#include "StringPrintf.h"
#include "UserPrompt.h"
#include "WatchList.h"

#include <ctime>

std::string CWatchPoller::LocalTimeText(int64_t timeMs)
{
    std::time_t seconds = static_cast<std::time_t>(timeMs / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", &local);
    return text;
}

namespace
{
// Clears the polling flag however the poll ends.
struct PollingScope
{
    explicit PollingScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~PollingScope() { m_flag = false; }
    bool& m_flag;
};
} // namespace

CWatchPoller::CWatchPoller(CRioHal& hal, CWatchList& items, CRouteResolver& routes)
    : m_hal(hal), m_items(items), m_routes(routes), m_base(GetDefaultBase())
{
}

uint32_t CWatchPoller::FieldValue(uint32_t word, int32_t msb, int32_t lsb)
{
    if (msb < 0 || lsb > 31 || msb > lsb)
        return 0;
    uint32_t mask = 0;
    for (int32_t p = msb; p <= lsb; ++p)
        mask |= 1u << (31 - p);
    return (word & mask) >> (31 - lsb);
}

int32_t CWatchPoller::AddWatchItem(const WatchRequest& request)
{
    auto item = std::make_unique<CWatchItem>();
    item->ConditionType = 0;
    item->PEID = request.PEID;
    item->DestID = request.DestID;
    item->RegName = request.RegName;
    item->RegOffset = static_cast<int32_t>(request.Offset);
    item->BFName = request.FieldName;
    item->NumBits = request.NumBits;
    item->LSB = request.LSB;
    item->MSB = request.MSB;
    item->OldValue = item->NewValue = FieldValue(request.RegisterValue, request.MSB, request.LSB);
    item->UpdatePeriod = 5;
    item->Enabled = false;
    if (m_modified)
        *m_modified = true;
    return m_items.Add(std::move(item));
}

bool CWatchPoller::SetEnabled(int32_t index, bool enabled)
{
    CWatchItem* item = m_items.GetAt(index);
    if (!item)
        return false;
    if (enabled && !Connected())
    {
        ShowMessage("You must be connected to the target system before you can enable a watch item.");
        item->Enabled = false;
        return false;
    }
    item->Enabled = enabled;
    item->Counter = 0; // an item is polled a whole period after it is enabled
    return true;
}

void CWatchPoller::SetAllEnabled(bool enabled)
{
    for (int32_t i = 0; i < m_items.GetCount(); ++i)
    {
        m_items.GetAt(i)->Enabled = enabled;
        m_items.GetAt(i)->Counter = 0;
    }
}

bool CWatchPoller::RemoveItem(int32_t index)
{
    if (!m_items.GetAt(index) || ShowMessage("Remove this watch item?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    m_items.RemoveAt(index);
    if (m_modified)
        *m_modified = true;
    return true;
}

void CWatchPoller::RemoveAllItems()
{
    while (m_items.GetCount() > 0)
        m_items.RemoveAt(m_items.GetCount() - 1);
}

bool CWatchPoller::Contains(const CWatchItem* item) const
{
    return IndexOf(item) >= 0;
}

int32_t CWatchPoller::IndexOf(const CWatchItem* item) const
{
    return m_items.IndexOf(item);
}

void CWatchPoller::Tick()
{
    if (m_polling || CBusyGate::Instance().IsBusy())
        return;
    if (!Connected())
    {
        for (int32_t i = 0; i < m_items.GetCount(); ++i)
            m_items.GetAt(i)->Enabled = false;
        return;
    }
    PollingScope scope(m_polling);
    std::vector<CWatchItem*> snapshot;
    for (const auto& item : m_items)
        snapshot.push_back(item.get());
    for (CWatchItem* item : snapshot)
    {
        if (!Contains(item) || !item->Enabled)
            continue;
        if (++item->Counter < item->UpdatePeriod)
            continue;
        item->Counter = 0;
        Poll(*item);
    }
}

void CWatchPoller::Disable(CWatchItem& item, const std::string& why)
{
    item.Enabled = false;
    AddLine(why);
    if (m_callbacks.rowChanged)
        m_callbacks.rowChanged(IndexOf(&item));
}

void CWatchPoller::Poll(CWatchItem& item)
{
    int32_t number = IndexOf(&item) + 1;
    const CPEPrimitive* pe = m_pes ? m_pes->FindByID(item.PEID) : nullptr;
    PEAddress address;
    if (!pe || !m_routes.Resolve(*pe, address))
        return Disable(item,
                       StringPrintf("Watch item %d disabled.  Must synchronize routing tables.", number));
    uint32_t word = 0;
    int32_t status = m_hal.MaintRead(0, address.destId, address.hopCount,
                                     static_cast<uint32_t>(item.RegOffset), &word, 1, 4, 2);
    if (status != 0)
        return Disable(item, StringPrintf("Watch item %d disabled due to RapidIO error %d", number, status));
    item.NewValue = FieldValue(word, item.MSB, item.LSB);
    bool fires = item.IsTriggered();
    if (fires)
        ++item.TriggerCount;
    if (m_callbacks.rowChanged)
        m_callbacks.rowChanged(number - 1);
    int64_t now = GetClock().WallTimeMs();
    if ((fires && item.Log != CWatchItem::kLogNone) || item.Log == CWatchItem::kLogAll)
    {
        AddLine(LogLine(item, now));
        AddRecord(item, now);
    }
    if (fires && m_callbacks.triggered)
        m_callbacks.triggered(number - 1);
    if (Contains(&item))
        item.OldValue = item.NewValue;
}

std::string CWatchPoller::ValueText(const CWatchItem& item) const
{
    return FormatDwordText(m_base, item.NewValue, item.NumBits, true);
}

std::string CWatchPoller::ConditionText(const CWatchItem& item) const
{
    return item.GetConditionText(m_base, item.NumBits);
}

std::string CWatchPoller::LogLine(const CWatchItem& item, int64_t timeMs) const
{
    return StringPrintf("T=%s NODE:%-3d DESTID:%04Xh Reg='%s' BF='%s' Value=%s Trigger='%s' #Event=%d",
                        LocalTimeText(timeMs).c_str(), item.PEID + 1, item.DestID, item.RegName.c_str(),
                        item.BFName.c_str(), ValueText(item).c_str(), ConditionText(item).c_str(),
                        item.TriggerCount);
}

void CWatchPoller::AddLine(const std::string& line)
{
    m_log.push_back(line);
    while (m_log.size() > m_logLimit)
        m_log.pop_front();
    if (m_callbacks.logAdded)
        m_callbacks.logAdded(line);
}

void CWatchPoller::AddRecord(const CWatchItem& item, int64_t timeMs)
{
    m_records.push_back(LogRecord{timeMs, item.RegName, item.BFName, item.NumBits, item.OldValue,
                                  item.NewValue, ConditionText(item), item.TriggerCount, item.PEID,
                                  item.DestID});
    while (m_records.size() > m_logLimit)
        m_records.pop_front();
}

bool CWatchPoller::SaveLog(const std::string& path) const
{
    std::string text;
    for (const std::string& line : m_log)
        text += line + "\n";
    int error = WriteFileSafely(path, text);
    if (error != 0)
        ShowMessage(StringPrintf("Unable to open %s, error %d", path.c_str(), error), MB_OK | MB_ICONERROR);
    return error == 0;
}

void CWatchPoller::ClearLog()
{
    m_log.clear();
    m_records.clear();
}
