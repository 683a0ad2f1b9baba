#pragma once

#include "NetBrowserModel.h"

#include <string>
#include <vector>

// The find dialog's state: the options, the history of up to 10 search texts (newest first) and the
// status line, kept in the user's settings (section "Preferences").
class CFindRegisterLogic
{
public:
    static constexpr size_t kHistorySize = 10;

    void Load();
    void Save() const;
    const std::vector<std::string>& History() const { return m_history; }
    CNetBrowserModel::SearchOptions& Options() { return m_options; }
    const std::string& Status() const { return m_status; }

    // "Find Next": checks the text, moves it to the top of the history, saves, and searches the model
    // from the current item. Returns the item found.
    BrowserNode* FindNext(const std::string& text, CNetBrowserModel* model, BrowserNode* current);

private:
    void Remember(const std::string& text);

    CNetBrowserModel::SearchOptions m_options;
    std::vector<std::string> m_history;
    std::string m_status;
};
