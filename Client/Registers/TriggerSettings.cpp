#include "TriggerSettings.h"

#include "NumberNotation.h"
#include "UserPrompt.h"
#include "WatchItem.h"

bool CTriggerSettings::Accept(const std::string& x1Text, const std::string& x2Text, int32_t shownBase)
{
    int params = CWatchItem::GetParamCount(condition);
    uint32_t first = x1;
    uint32_t second = x2;
    if (params >= 1 && !ParseDwordEntry(x1Text, &first, true, shownBase))
        return false;
    if (params == 2 && !ParseDwordEntry(x2Text, &second, true, shownBase))
        return false;
    if (params == 2 && !(first < second))
    {
        ShowMessage("X2 must be larger than X1");
        return false;
    }
    x1 = first;
    x2 = second;
    return true;
}
