#pragma once

#include "HtmlReport.h"
#include "WatchPoller.h"

#include <deque>

class CWatchList;

// The watch window: its items with their conditions, actions and counts, then its log records.
class CWatchWindowReport : public CHtmlReport
{
public:
    CWatchWindowReport() : CHtmlReport(ReportKindId::WatchWindow) {}

    bool Generate(const CWatchList& items, const std::deque<CWatchPoller::LogRecord>& records, int32_t base);

private:
    bool WriteItems(const CWatchList& items, int32_t base);
    bool WriteRecords(const std::deque<CWatchPoller::LogRecord>& records, int32_t base);
};
