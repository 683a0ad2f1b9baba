/*
 * Holds two time-out values, shows them as hexadecimal text and takes them back from edited text.
 * Accept passes both texts through Read, which reports the first problem, and replaces the values
 * only when both pass.
 */
#include "ParametersDlgLogic.h"

#include "NumberNotation.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

namespace
{
struct Texts
{
    const char* Empty;
    const char* Format;
    const char* Range;
};
// Indexed by Field, so the order must stay kResponse, kLink; kNone is no valid index.
constexpr Texts kTexts[] = {
    {"Please enter a Port Response Timeout value.", "Invalid format for Port Response Timeout",
     "Invalid port response timeout value.  Minimum 0, Maximum FFFFFFh"},
    {"Please enter a Port Link Timeout value.", "Invalid format for Port Link Timeout",
     "Invalid port link timeout value.  Minimum 0, Maximum FFFFFFh"},
};
} // namespace

CParametersDlgLogic::CParametersDlgLogic(uint32_t responseTimeout, uint32_t linkTimeout)
    : m_response(responseTimeout), m_link(linkTimeout)
{
}

std::string CParametersDlgLogic::ResponseText() const
{
    // Pads to six hex digits, the width of kMaxTimeout: 1000 shows as 0003E8h.
    return StringPrintf("%06lXh", static_cast<unsigned long>(m_response));
}

std::string CParametersDlgLogic::LinkText() const
{
    return StringPrintf("%06lXh", static_cast<unsigned long>(m_link));
}

// Clears the focus first, and only a value out of range names its field: 1000000h is refused that
// way, while 0 and FFFFFFh pass.
bool CParametersDlgLogic::Read(const std::string& text, Field field, uint32_t& value)
{
    const Texts& t = kTexts[field];
    m_focus = kNone;
    if (text.empty())
    {
        ShowMessage(t.Empty);
        return false;
    }
    if (!ParseDwordEntry(text, &value, true))
    {
        ShowMessage(t.Format);
        return false;
    }
    if (value > kMaxTimeout)
    {
        ShowMessage(t.Range);
        m_focus = field;
        return false;
    }
    return true;
}

bool CParametersDlgLogic::Accept(const std::string& responseText, const std::string& linkText)
{
    // Parsed into locals, so a bad link text leaves the response value unchanged too.
    uint32_t response = 0;
    uint32_t link = 0;
    if (!Read(responseText, kResponse, response) || !Read(linkText, kLink, link))
        return false;
    m_response = response;
    m_link = link;
    return true;
}
