/*
 * Runs the find dialog's "Find Next" and keeps its options and recent texts in the user's
 * settings. Load fills both from the settings; each search with a text puts that text first in the
 * history and saves before the model is asked. The search text itself travels in the options,
 * while the model writes the outcome into the status line.
 */
#include "FindRegisterLogic.h"

#include "SettingsStore.h"
#include "StringPrintf.h"

#include <algorithm>

namespace
{
constexpr const char* kSection = "Preferences";

// Ties a setting's name to the option it holds, so Load and Save run over the same table and
// cannot disagree on a name.
struct Flag
{
    const char* name;
    bool CNetBrowserModel::SearchOptions::*member;
};
constexpr Flag kFlags[] = {
    {"FIND_REG_MatchCase", &CNetBrowserModel::SearchOptions::matchCase},
    {"FIND_REG_UseRegEx", &CNetBrowserModel::SearchOptions::regex},
    {"FIND_REG_SearchRegNames", &CNetBrowserModel::SearchOptions::registerNames},
    {"FIND_REG_SearchTitles", &CNetBrowserModel::SearchOptions::groupTitles},
    {"FIND_REG_SearchOffsets", &CNetBrowserModel::SearchOptions::offsets},
    {"FIND_REG_SearchBitfields", &CNetBrowserModel::SearchOptions::bitfields},
};

// Two digits with a leading zero: index 0 gives FIND_REG_SearchString00, index 9 gives
// FIND_REG_SearchString09.
std::string HistoryName(size_t index)
{
    return StringPrintf("FIND_REG_SearchString%02zu", index);
}
} // namespace

void CFindRegisterLogic::Load()
{
    // The option's present value is passed as the default.
    for (const Flag& flag : kFlags)
        m_options.*flag.member =
            ReadRegDword(kSection, flag.name, m_options.*flag.member ? 1 : 0, HIVE_USER) != 0;
    m_history.clear();
    for (size_t i = 0; i < kHistorySize; ++i)
    {
        std::string text;
        ReadRegString(kSection, HistoryName(i), "", text, HIVE_USER);
        // Blank slots are dropped, so the list has no gaps.
        if (!text.empty())
            m_history.push_back(text);
    }
}

void CFindRegisterLogic::Save() const
{
    for (const Flag& flag : kFlags)
        WriteRegDword(kSection, flag.name, m_options.*flag.member ? 1 : 0, HIVE_USER);
    // All ten slots are written, unused ones blank, so texts from a longer list saved earlier do
    // not come back.
    for (size_t i = 0; i < kHistorySize; ++i)
        WriteRegString(kSection, HistoryName(i), i < m_history.size() ? m_history[i] : "", HIVE_USER);
}

void CFindRegisterLogic::Remember(const std::string& text)
{
    // Removing the text first keeps it from appearing twice. The comparison is exact, so "Port"
    // and "PORT" are separate entries. A new text added to a full list makes 11, and the oldest is
    // cut off.
    m_history.erase(std::remove(m_history.begin(), m_history.end(), text), m_history.end());
    m_history.insert(m_history.begin(), text);
    if (m_history.size() > kHistorySize)
        m_history.resize(kHistorySize);
}

BrowserNode* CFindRegisterLogic::FindNext(const std::string& text, CNetBrowserModel* model,
                                          BrowserNode* current)
{
    if (text.empty())
    {
        m_status = "Enter a search string.";
        return nullptr;
    }
    Remember(text);
    m_status = "Searching...";
    Save();
    if (!model)
    {
        m_status = "Internal error. [1]";
        return nullptr;
    }
    m_options.text = text;
    return model->Search(m_options, current, m_status);
}
