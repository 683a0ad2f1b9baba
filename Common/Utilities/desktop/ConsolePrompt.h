#pragma once

#include "UserPrompt.h"

#include <cstdio>

// Message boxes for programs without a window: the text goes to the error stream; when the input is
// a terminal and there is more than one button the person chooses, otherwise the default answer is taken.
class CConsolePrompt : public CUserPrompt
{
public:
    explicit CConsolePrompt(std::FILE* out = stderr, std::FILE* in = stdin);

    int32_t MessageBox(const std::string& text, const std::string& caption, uint32_t type) override;
    void Beep(uint32_t type) override;
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}

private:
    int32_t Ask(uint32_t type);

    std::FILE* m_out;
    std::FILE* m_in;
};
