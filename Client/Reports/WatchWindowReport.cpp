#include "WatchWindowReport.h"

#include "HtmlText.h"
#include "NumberNotation.h"
#include "StringPrintf.h"
#include "WatchList.h"

namespace
{
std::string DestIDText(uint16_t destId)
{
    return destId == 0xFFFF ? std::string() : StringPrintf("%04Xh", unsigned{destId});
}
} // namespace

bool CWatchWindowReport::WriteItems(const CWatchList& items, int32_t base)
{
    if (!Expand("wlh.htm") || !Expand("wlth.htm"))
        return false;
    for (int i = 0; i < items.GetCount(); ++i)
    {
        const CWatchItem& item = *items.GetAt(i);
        if (!Expand("wltl.htm", {{"STATUS", item.Enabled ? "ON" : "OFF"},
                                 {"TRIGNUM", std::to_string(i + 1)},
                                 {"DESTID", DestIDText(item.DestID)},
                                 {"REGISTER", EscapeHtml(item.RegName)},
                                 {"BF", EscapeHtml(item.BFName)},
                                 {"VALUE", FormatDwordText(base, item.NewValue, item.NumBits, true)},
                                 {"TRIGWHEN", EscapeHtml(item.GetConditionText(base, item.NumBits))},
                                 {"NUMTRIGS", std::to_string(item.TriggerCount)},
                                 {"ACTION", EscapeHtml(CWatchItem::GetActionText(item.ActionType))},
                                 {"LOG", EscapeHtml(CWatchItem::GetLogText(item.Log))},
                                 {"PERIOD", StringPrintf("%d Seconds", item.UpdatePeriod)}}))
            return false;
    }
    return Expand("wltf.htm");
}

bool CWatchWindowReport::WriteRecords(const std::deque<CWatchPoller::LogRecord>& records, int32_t base)
{
    if (!Expand("elh.htm") || !Expand("elth.htm"))
        return false;
    for (const CWatchPoller::LogRecord& r : records)
        if (!Expand("eltl.htm", {{"LOGTIME", EscapeHtml(CWatchPoller::LocalTimeText(r.timeMs))},
                                 {"LOGNODE", std::to_string(r.peId + 1)},
                                 {"LOGDESTID", DestIDText(r.destId)},
                                 {"LOGREGISTER", EscapeHtml(r.regName)},
                                 {"LOGBF", EscapeHtml(r.fieldName)},
                                 {"LOGVALUE", FormatDwordText(base, r.newValue, r.numBits, true)},
                                 {"LOGTRIGGER", EscapeHtml(r.condition)},
                                 {"LOGEVENT", std::to_string(r.events)}}))
            return false;
    return Expand("eltf.htm");
}

bool CWatchWindowReport::Generate(const CWatchList& items, const std::deque<CWatchPoller::LogRecord>& records,
                                  int32_t base)
{
    return Done(Begin() && WriteItems(items, base) && WriteRecords(records, base) && Finish());
}
