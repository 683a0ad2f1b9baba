/*
 * Evaluates a watch condition against the latest value and puts conditions, actions and log modes
 * into words. ConditionType is a bare number from 0 to 10 whose meaning is spelled out separately
 * in kConditions, IsTriggered and GetConditionText, so a new or moved condition must be changed in
 * all three. Numbers outside the range never trigger and read as "Invalid".
 */
#include "WatchItem.h"

#include "NumberNotation.h"

#include <array>

namespace
{
struct ConditionRow
{
    const char* text;
    int params;
};
// The row position is the condition number. A missing row would leave a null text, from which no
// std::string can be built.
constexpr std::array<ConditionRow, CWatchItem::kConditionTypes> kConditions{{
    {"BF Changes", 0},
    {"BF != X1", 1},
    {"BF == X1", 1},
    {"BF > X1", 1},
    {"BF >= X1", 1},
    {"BF < X1", 1},
    {"BF <= X1", 1},
    {"X1 < BF < X2", 2},
    {"X1 <= BF <= X2", 2},
    {"(BF < X1) || (BF > X2)", 2},
    {"(BF <= X1) || (BF >= X2)", 2},
}};
} // namespace

std::string CWatchItem::GetConditionTypeText(int32_t type)
{
    return type >= 0 && type < kConditionTypes ? kConditions[size_t(type)].text : "Invalid";
}

int CWatchItem::GetParamCount(int32_t type)
{
    return type >= 0 && type < kConditionTypes ? kConditions[size_t(type)].params : 0;
}

std::string CWatchItem::GetActionText(int32_t action)
{
    static const char* const texts[] = {"None", "Beep", "Highlight PE", "MessageBox"};
    // The limit is written out by hand, so it must grow together with texts.
    return action >= 0 && action < 4 ? texts[action] : "Invalid";
}

std::string CWatchItem::GetLogText(int32_t log)
{
    static const char* const texts[] = {"None", "All", "Triggers"};
    return log >= 0 && log < 3 ? texts[log] : "Invalid";
}

bool CWatchItem::IsTriggered() const
{
    // Comparisons are unsigned. Only condition 0 looks at OldValue; the others hold for as long as
    // NewValue satisfies them, not just when it changes.
    const uint32_t v = NewValue;
    switch (ConditionType)
    {
    case 0:
        return OldValue != v;
    case 1:
        return v != Param1;
    case 2:
        return v == Param1;
    case 3:
        return v > Param1;
    case 4:
        return v >= Param1;
    case 5:
        return v < Param1;
    case 6:
        return v <= Param1;
    case 7:
        return Param1 < v && v < Param2;
    case 8:
        return Param1 <= v && v <= Param2;
    case 9:
        // With X1 = 10 and X2 = 20, the values 10 and 20 do not trigger here but do in condition
        // 10.
        return v < Param1 || v > Param2;
    case 10:
        return v <= Param1 || v >= Param2;
    default:
        return false;
    }
}

bool CWatchItem::SameSettings(const CWatchItem& o) const
{
    // TriggerCount, Counter, Enabled and Highlighted are left out. OldValue and NewValue are
    // compared, so a new reading alone makes two items differ.
    return ConditionType == o.ConditionType && PEID == o.PEID && DestID == o.DestID && RegName == o.RegName &&
           RegOffset == o.RegOffset && BFName == o.BFName && NumBits == o.NumBits && LSB == o.LSB &&
           MSB == o.MSB && OldValue == o.OldValue && NewValue == o.NewValue && Param1 == o.Param1 &&
           Param2 == o.Param2 && Log == o.Log && UpdatePeriod == o.UpdatePeriod && ActionType == o.ActionType;
}

std::string CWatchItem::GetConditionText(int radix, int width) const
{
    const std::string x1 = FormatDwordText(radix, Param1, width, true);
    const std::string x2 = FormatDwordText(radix, Param2, width, true);
    switch (ConditionType)
    {
    case 0:
        return "BF Changes";
    case 1:
        return "BF != " + x1;
    case 2:
        return "BF == " + x1;
    case 3:
        return "BF > " + x1;
    case 4:
        return "BF >= " + x1;
    case 5:
        return "BF < " + x1;
    case 6:
        return "BF <= " + x1;
    case 7:
        return x1 + " < BF < " + x2;
    case 8:
        return x1 + " <= BF <= " + x2;
    case 9:
        return "(BF < " + x1 + ") || (BF > " + x2 + ")";
    case 10:
        return "(BF <= " + x1 + ") || (BF >= " + x2 + ")";
    default:
        return "Invalid";
    }
}
