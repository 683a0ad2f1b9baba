#pragma once

#include <cstdint>
#include <string>

// A bit field of a PE register watched for a condition (the watch window), stored with the map.
class CWatchItem
{
public:
    enum Action : int32_t
    {
        kActionNone = 0,
        kActionBeep = 1,
        kActionHighlightPE = 2,
        kActionMessageBox = 3
    };
    enum LogMode : int32_t
    {
        kLogNone = 0,
        kLogAll = 1,
        kLogTriggers = 2
    };
    static constexpr int32_t kConditionTypes = 11;

    int32_t ConditionType = 0;
    int32_t PEID = -1;
    uint16_t DestID = 0xFFFF;
    std::string RegName = "Undefined";
    int32_t RegOffset = 0;
    std::string BFName = "Undefined";
    int32_t NumBits = 32;
    int32_t LSB = 31;
    int32_t MSB = 0;
    uint32_t OldValue = 0;
    uint32_t NewValue = 0;
    uint32_t Param1 = 0;
    uint32_t Param2 = 0;
    int32_t TriggerCount = 0;
    int32_t Log = kLogNone;
    int32_t UpdatePeriod = 5;
    int32_t Counter = 0;
    int32_t ActionType = kActionNone;
    bool Enabled = false;
    bool Highlighted = false;

    static std::string GetConditionTypeText(int32_t type);
    static int GetParamCount(int32_t type);
    static std::string GetActionText(int32_t action);
    static std::string GetLogText(int32_t log);
    bool IsTriggered() const;
    // The condition with the parameters written in the notation of radix for a field of width bits.
    std::string GetConditionText(int radix, int width) const;

    // The stored fields (not the run-time state) are equal.
    bool SameSettings(const CWatchItem& o) const;
};
