#include "NbMessageBox.h"

#include "SettingsStore.h"
#include "UserPrompt.h"

#include <algorithm>

namespace
{
constexpr uint32_t kNoResponse = 0xFFFFFFFF; // -1, as the settings hold it
} // namespace

std::string CnbMessageBox::CheckBoxCaption(uint32_t type)
{
    return (type & MB_TYPEMASK) == MB_OK ? "Do not show this message again" : "Do not ask again";
}

// A remembered answer that is not one of the box's buttons is ignored and the question asked again:
// the setting may have been edited, or kept from a box that once offered other buttons, and returning it
// would hand the caller an answer it cannot handle (a Cancel where only Yes and No are expected).
int32_t CnbMessageBox::RememberedAnswer(const std::string& key, uint32_t type)
{
    if (ReadRegDword(kSection, key + kDontAskSuffix, 0, HIVE_USER) == 0)
        return 0;
    const uint32_t response = ReadRegDword(kSection, key + kResponseSuffix, kNoResponse, HIVE_USER);
    if (response == kNoResponse)
        return 0;
    const auto buttons = MessageBoxButtons(type);
    const auto answer = static_cast<int32_t>(response);
    if (answer <= 0 || std::find(buttons.begin(), buttons.end(), answer) == buttons.end())
        return 0;
    return answer;
}

int32_t CnbMessageBox::DoMessageBox(const std::string& key, const std::string& text, uint32_t type,
                                    uint32_t /*helpID*/)
{
    if (const int32_t remembered = RememberedAnswer(key, type); remembered != 0)
        return remembered;
    const int32_t answer =
        GetUserPrompt().MessageBoxWithCheck(text, "Tarnwick", type, CheckBoxCaption(type), m_dontAsk);
    // The answer is written before the mark that makes it count, so a write that fails leaves the next
    // call asking again instead of returning an answer kept from an earlier time.
    const bool remembered =
        m_dontAsk && WriteRegDword(kSection, key + kResponseSuffix, static_cast<uint32_t>(answer), HIVE_USER);
    WriteRegDword(kSection, key + kDontAskSuffix, remembered ? 1 : 0, HIVE_USER);
    return answer;
}
