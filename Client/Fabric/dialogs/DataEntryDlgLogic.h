#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The "Data Entry" dialog's rules: one 32-bit number asked with a prompt and a label, shown in the
// display base and accepted only inside the range. The Qt dialog is a view over it; who runs it is a
// seam, so core code can ask and tests can answer.
class CDataEntryDlgLogic
{
public:
    void SetPrompt(const std::string& text) { m_prompt = text; }
    void SetLabel(const std::string& text) { m_label = text; }
    void SetValue(uint32_t value) { m_value = value; }
    void SetDisplayBase(int base) { m_base = base; }
    void SetRange(uint32_t min, uint32_t max);

    const std::string& Prompt() const { return m_prompt; }
    const std::string& Label() const { return m_label; }
    uint32_t GetValue() const { return m_value; }
    // The value as the edit shows it when the dialog opens.
    std::string InitialText() const;
    // OK: true when the entry is a number inside the range (it is then the value); otherwise the
    // message is shown and the dialog stays open.
    bool Accept(const std::string& text);

    // Runs the dialog; true for OK. Without a runner installed nobody can answer: Cancel.
    using Runner = std::function<bool(CDataEntryDlgLogic&)>;
    bool Run();
    // Installs runner and returns the one it replaces.
    static Runner SetRunner(Runner runner);

private:
    std::string m_prompt = "Prompt goes here";
    std::string m_label = "Label goes here";
    uint32_t m_value = 0;
    int m_base = 16;
    uint32_t m_min = 0;
    uint32_t m_max = 0xFFFFFFFF;
};
