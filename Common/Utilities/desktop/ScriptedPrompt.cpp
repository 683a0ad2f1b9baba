/*
 * Stands in for the person at the screen: each message box is recorded, then takes the oldest
 * queued answer or, with none queued, the default button. One mutex guards the record, the script
 * and the counters, so code under test may prompt from other threads. The readers return copies,
 * which stay valid while more messages arrive.
 */
#include "ScriptedPrompt.h"

CScriptedPrompt::CScriptedPrompt() : m_previous(SetUserPrompt(this)) {}

CScriptedPrompt::~CScriptedPrompt()
{
    // Nested instances must be destroyed in reverse order, or a pointer to one already gone would
    // be installed again.
    SetUserPrompt(m_previous);
}

int32_t CScriptedPrompt::MessageBox(const std::string& text, const std::string& caption, uint32_t type)
{
    std::lock_guard guard(m_lock);
    m_messages.push_back({text, caption, type, {}});
    return Next(type).answer;
}

int32_t CScriptedPrompt::MessageBoxWithCheck(const std::string& text, const std::string& caption,
                                             uint32_t type, const std::string& checkText, bool& checked)
{
    std::lock_guard guard(m_lock);
    m_messages.push_back({text, caption, type, checkText});
    const Answer next = Next(type);
    if (next.check >= 0)
        checked = next.check != 0;
    return next.answer;
}

// The caller must hold m_lock: std::mutex is not recursive, so locking here again would hang.
CScriptedPrompt::Answer CScriptedPrompt::Next(uint32_t type)
{
    if (m_answers.empty())
        return {DefaultAnswer(type), -1};
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void CScriptedPrompt::Beep(uint32_t)
{
    std::lock_guard guard(m_lock);
    ++m_beeps;
}

void CScriptedPrompt::BeginWaitCursor()
{
    std::lock_guard guard(m_lock);
    ++m_waitDepth;
    // Never lowered, so a test can still see that the cursor was shown after the depth is back at
    // 0.
    ++m_waitShown;
}

void CScriptedPrompt::EndWaitCursor()
{
    std::lock_guard guard(m_lock);
    --m_waitDepth;
}

void CScriptedPrompt::QueueAnswer(int32_t answer)
{
    std::lock_guard guard(m_lock);
    m_answers.push_back({answer, -1});
}

void CScriptedPrompt::QueueAnswer(int32_t answer, bool check)
{
    std::lock_guard guard(m_lock);
    m_answers.push_back({answer, check ? 1 : 0});
}

std::vector<CScriptedPrompt::Message> CScriptedPrompt::Messages() const
{
    std::lock_guard guard(m_lock);
    return m_messages;
}

std::vector<std::string> CScriptedPrompt::Texts() const
{
    std::lock_guard guard(m_lock);
    std::vector<std::string> texts;
    for (const Message& m : m_messages)
        texts.push_back(m.text);
    return texts;
}

std::string CScriptedPrompt::LastText() const
{
    std::lock_guard guard(m_lock);
    return m_messages.empty() ? std::string() : m_messages.back().text;
}

// The wait-cursor counters are kept: resetting the depth inside an open Begin would leave it at -1
// after the matching End.
void CScriptedPrompt::Clear()
{
    std::lock_guard guard(m_lock);
    m_messages.clear();
    m_answers.clear();
    m_beeps = 0;
}

int CScriptedPrompt::BeepCount() const
{
    std::lock_guard guard(m_lock);
    return m_beeps;
}

int CScriptedPrompt::WaitCursorDepth() const
{
    std::lock_guard guard(m_lock);
    return m_waitDepth;
}

int CScriptedPrompt::WaitCursorShown() const
{
    std::lock_guard guard(m_lock);
    return m_waitShown;
}
