/*
 * Moves the dialog's members to and from DWORD values of the user: Load formats numbers as text
 * and folds two stored values into each answer, and Store parses and writes them back row by row.
 * Remembered answers go under the message box section with a suffix on each key, the other values
 * under the preferences section. Store runs until the first rejected entry.
 */
#include "DefaultSettingsDlgLogic.h"

#include "NbMessageBox.h"
#include "NumberNotation.h"
#include "SettingsStore.h"
#include "StringPrintf.h"

namespace
{
constexpr const char* kPreferences = "Preferences";

std::string Name(const char* key, const char* suffix)
{
    return std::string(key) + suffix;
}

uint32_t ReadMessages(const char* key, const char* suffix)
{
    return ReadRegDword(CnbMessageBox::kSection, Name(key, suffix), 0, HIVE_USER);
}

void WriteMessages(const char* key, const char* suffix, uint32_t value)
{
    WriteRegDword(CnbMessageBox::kSection, Name(key, suffix), value, HIVE_USER);
}
} // namespace

void CDefaultSettingsDlgLogic::Load()
{
    for (size_t i = 0; i < kWarningKeys.size(); ++i)
        Warnings[i] = ReadMessages(kWarningKeys[i], CnbMessageBox::kDontAskSuffix) != 0;
    for (size_t i = 0; i < kAnswerKeys.size(); ++i)
    {
        const uint32_t response = ReadMessages(kAnswerKeys[i], CnbMessageBox::kResponseSuffix);
        const bool dontAsk = ReadMessages(kAnswerKeys[i], CnbMessageBox::kDontAskSuffix) != 0;
        // The response counts only while don't-ask is set: 6 with don't-ask 0 loads as kPrompt,
        // and so does an unknown response such as 3.
        Answers[i] = !dontAsk ? kPrompt : response == kYes ? kYes : response == kNo ? kNo : kPrompt;
    }
    // The fallbacks show as "FDh" and "FFFDh", which are also the largest values Store accepts
    // (253 and 65533).
    SmallHostID = StringPrintf("%Xh", ReadRegDword(kPreferences, "DefaultSmallHostID", 0xFD, HIVE_USER));
    LargeHostID = StringPrintf("%Xh", ReadRegDword(kPreferences, "DefaultLargeHostID", 0xFFFD, HIVE_USER));
    for (size_t i = 0; i < kVDIDCountKeys.size(); ++i)
        VDIDCounts[i] = StringPrintf("%u", ReadRegDword(kPreferences, kVDIDCountKeys[i], 2, HIVE_USER));
    ImplementVDIDsUsing = ReadRegDword(kPreferences, "ImplementVDIDsUsing", 1, HIVE_USER) == 1 ? 1 : 2;
}

void CDefaultSettingsDlgLogic::StoreAnswer(const char* key, int32_t answer) const
{
    const bool dontAsk = answer == kYes || answer == kNo;
    WriteMessages(key, CnbMessageBox::kDontAskSuffix, dontAsk ? 1 : 0);
    // For kPrompt an older response stays stored, but Load ignores it because don't-ask is 0.
    if (dontAsk)
        WriteMessages(key, CnbMessageBox::kResponseSuffix, uint32_t(answer));
}

// Returns an empty string on success; a text that does not parse or exceeds max writes nothing.
std::string CDefaultSettingsDlgLogic::StoreNumber(const char* name, const std::string& text, uint32_t max,
                                                  const std::string& message)
{
    uint32_t value = 0;
    if (!ParseDwordEntry(text, &value, false))
        return "Invalid data entry.";
    if (value > max)
        return message;
    WriteRegDword(kPreferences, name, value, HIVE_USER);
    return {};
}

std::string CDefaultSettingsDlgLogic::Store() const
{
    for (size_t i = 0; i < kWarningKeys.size(); ++i)
        WriteMessages(kWarningKeys[i], CnbMessageBox::kDontAskSuffix, Warnings[i] ? 1 : 0);
    // Stops one short of the end: the last answer is stored only after both host IDs are accepted.
    for (size_t i = 0; i + 1 < kAnswerKeys.size(); ++i)
        StoreAnswer(kAnswerKeys[i], Answers[i]);
    std::string error = StoreNumber("DefaultSmallHostID", SmallHostID, 253,
                                    "Invalid value.  Must be in the range 0 to 253 (FDh).");
    if (error.empty())
        error = StoreNumber("DefaultLargeHostID", LargeHostID, 65533,
                            "Invalid value.  Must be in the range 0 to 65533 (FFFDh).");
    if (!error.empty())
        return error;
    StoreAnswer(kAnswerKeys.back(), Answers.back());
    // The error test in the condition ends the loop at the first rejected count, so later counts
    // keep their stored values.
    for (size_t i = 0; i < kVDIDCountKeys.size() && error.empty(); ++i)
        error = StoreNumber(kVDIDCountKeys[i], VDIDCounts[i], kMaxVDIDs,
                            StringPrintf("Invalid value.  Must be in the range 0 to %u.", kMaxVDIDs));
    if (error.empty())
        WriteRegDword(kPreferences, "ImplementVDIDsUsing", uint32_t(ImplementVDIDsUsing == 1 ? 1 : 2),
                      HIVE_USER);
    return error;
}
