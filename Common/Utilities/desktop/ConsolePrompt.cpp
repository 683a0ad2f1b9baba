/*
 * Shows messages on a stream and, where the type offers a choice and input is a terminal, reads
 * one line for the answer. Otherwise the default answer is returned at once, so an unattended run
 * does not wait for input.
 */
#include "ConsolePrompt.h"

#include <cctype>
#include <unistd.h>

CConsolePrompt::CConsolePrompt(std::FILE* out, std::FILE* in) : m_out(out), m_in(in) {}

int32_t CConsolePrompt::MessageBox(const std::string& text, const std::string& caption, uint32_t type)
{
    std::fprintf(m_out, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(m_out);
    const bool choice = (type & MB_TYPEMASK) != MB_OK;
    if (!choice || m_in == nullptr || !isatty(fileno(m_in)))
        return DefaultAnswer(type);
    return Ask(type);
}

void CConsolePrompt::Beep(uint32_t)
{
    std::fputc('\a', m_out);
    std::fflush(m_out);
}

// Reads the first letter of one of the offered buttons; anything else takes the default.
int32_t CConsolePrompt::Ask(uint32_t type)
{
    static const struct
    {
        int32_t answer;
        const char* label;
    } labels[] = {{IDOK, "OK"},         {IDCANCEL, "Cancel"}, {IDABORT, "Abort"}, {IDRETRY, "Retry"},
                  {IDIGNORE, "Ignore"}, {IDYES, "Yes"},       {IDNO, "No"}};
    auto label = [](int32_t answer)
    {
        for (const auto& l : labels)
            if (l.answer == answer)
                return l.label;
        return "";
    };
    const auto buttons = MessageBoxButtons(type);
    // Zero entries are unused button places and are skipped here and in the matching below.
    for (int32_t b : buttons)
        if (b != 0)
            std::fprintf(m_out, "[%s] ", label(b));
    std::fprintf(m_out, "? ");
    // The prompt has no line end, so a buffered stream could hold it back while fgets waits.
    std::fflush(m_out);
    char line[64] = {};
    if (std::fgets(line, sizeof line, m_in) == nullptr)
        return DefaultAnswer(type);
    const int key = std::tolower(static_cast<unsigned char>(line[0]));
    // Only the first letter counts: with Yes and No offered, "n" and "Nope" both give IDNO. An
    // empty line leaves the newline as key, which matches no label.
    for (int32_t b : buttons)
        if (b != 0 && std::tolower(static_cast<unsigned char>(label(b)[0])) == key)
            return b;
    return DefaultAnswer(type);
}
