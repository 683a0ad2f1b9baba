#pragma once

#include <cstdint>
#include <string>

// "Parameters": the port response and link time-outs that enumeration writes into every device, each
// at most FFFFFFh.
class CParametersDlgLogic
{
public:
    enum Field
    {
        kNone = -1,
        kResponse = 0,
        kLink = 1
    };
    static constexpr uint32_t kMaxTimeout = 0xFFFFFF;

    CParametersDlgLogic(uint32_t responseTimeout, uint32_t linkTimeout);

    // The edits' texts at opening.
    std::string ResponseText() const;
    std::string LinkText() const;
    // OK: true when both texts are valid time-outs (they are then the values); otherwise the message has
    // been shown and FocusField() names the edit that takes the focus (kNone: it stays where it is).
    bool Accept(const std::string& responseText, const std::string& linkText);
    Field FocusField() const { return m_focus; }
    uint32_t ResponseTimeout() const { return m_response; }
    uint32_t LinkTimeout() const { return m_link; }

private:
    bool Read(const std::string& text, Field field, uint32_t& value);

    uint32_t m_response;
    uint32_t m_link;
    Field m_focus = kNone;
};
