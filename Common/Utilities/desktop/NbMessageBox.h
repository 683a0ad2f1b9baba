#pragma once

#include <cstdint>
#include <string>

// A message box with a check box that stops it from being shown again: the answer given with the box
// ticked is remembered in the user's settings, section "Messages", as two values named after the
// message's key: <key>DontAsk (0 or 1) and <key>Response (the answer's number, IDYES, IDNO, ...).
// Later calls with the key return the remembered answer without showing anything.
class CnbMessageBox
{
public:
    static constexpr const char* kSection = "Messages";
    static constexpr const char* kDontAskSuffix = "DontAsk";
    static constexpr const char* kResponseSuffix = "Response";

    // Returns the answer chosen now or remembered. helpID is accepted for the callers' sake; there is
    // no context help on this platform.
    int32_t DoMessageBox(const std::string& key, const std::string& text, uint32_t type, uint32_t helpID = 0);

    // "Do not show this message again" for a box with only OK, "Do not ask again" otherwise.
    static std::string CheckBoxCaption(uint32_t type);

    // The answer remembered for key that a box of type can give; 0 when the box must be shown.
    static int32_t RememberedAnswer(const std::string& key, uint32_t type);

private:
    bool m_dontAsk = false;
};
