#include "AutomationRecords.h"

AutomationRecords& AutomationRecords::Shared()
{
    static AutomationRecords records;
    return records;
}
