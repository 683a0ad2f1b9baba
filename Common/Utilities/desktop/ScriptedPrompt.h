#pragma once

#include "UserPrompt.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

// A prompt for tests: records every message and answers from a script (then the default answer).
// It installs itself as the prompt in force for its lifetime.
class CScriptedPrompt : public CUserPrompt
{
public:
    struct Message
    {
        std::string text;
        std::string caption;
        uint32_t type = 0;
        std::string checkText; // empty for a box without a check box
    };

    CScriptedPrompt();
    ~CScriptedPrompt() override;
    CScriptedPrompt(const CScriptedPrompt&) = delete;
    CScriptedPrompt& operator=(const CScriptedPrompt&) = delete;

    int32_t MessageBox(const std::string& text, const std::string& caption, uint32_t type) override;
    // Ticks or clears the check box as the queued answer says; an unscripted answer leaves it as it was.
    int32_t MessageBoxWithCheck(const std::string& text, const std::string& caption, uint32_t type,
                                const std::string& checkText, bool& checked) override;
    void Beep(uint32_t type) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

    // The next message boxes get these answers, in order.
    void QueueAnswer(int32_t answer);
    // The next message box gets answer with its check box left ticked (or not) as check says.
    void QueueAnswer(int32_t answer, bool check);

    std::vector<Message> Messages() const;
    std::vector<std::string> Texts() const;
    std::string LastText() const;
    void Clear();
    int BeepCount() const;
    int WaitCursorDepth() const;
    int WaitCursorShown() const;

private:
    CUserPrompt* m_previous;
    mutable std::mutex m_lock;
    std::vector<Message> m_messages;
    struct Answer
    {
        int32_t answer = 0;
        int check = -1; // -1: leave the check box as it is
    };
    Answer Next(uint32_t type);

    std::deque<Answer> m_answers;
    int m_beeps = 0;
    int m_waitDepth = 0;
    int m_waitShown = 0;
};
