/*
 * Holds the prompt in force in an atomic pointer, with null meaning the console prompt, and
 * decodes the bit fields of a message-box type into buttons and a default answer.
 */
#include "UserPrompt.h"

#include "ConsolePrompt.h"

#include <atomic>

namespace
{
std::atomic<CUserPrompt*> g_prompt{nullptr};

CUserPrompt& ConsolePrompt()
{
    static CConsolePrompt console;
    return console;
}
} // namespace

std::array<int32_t, 3> MessageBoxButtons(uint32_t type)
{
    switch (type & MB_TYPEMASK)
    {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL, 0};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO, 0};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL, 0};
    // MB_OK and unknown types both end here, so the first place is never 0.
    default:
        return {IDOK, 0, 0};
    }
}

CUserPrompt& GetUserPrompt()
{
    CUserPrompt* prompt = g_prompt.load();
    return prompt ? *prompt : ConsolePrompt();
}

CUserPrompt* SetUserPrompt(CUserPrompt* prompt)
{
    return g_prompt.exchange(prompt);
}

int32_t ShowMessage(const std::string& text, uint32_t type)
{
    return GetUserPrompt().MessageBox(text, "Tarnwick", type);
}

int32_t DefaultAnswer(uint32_t type)
{
    const auto buttons = MessageBoxButtons(type);
    // MB_YESNO with MB_DEFBUTTON2 is 0x104, giving index 1 and IDNO. With MB_DEFBUTTON3 index 2 is
    // an unused place, so the first button, IDYES, is returned.
    const size_t index = (type & MB_DEFMASK) >> 8;
    if (index < buttons.size() && buttons[index] != 0)
        return buttons[index];
    return buttons[0];
}
