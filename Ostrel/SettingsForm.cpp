#include "SettingsForm.h"

#include "StringPrintf.h"

#include <algorithm>
#include <charconv>

namespace
{
bool ParseHexInRange(const std::string& text, uint32_t max, uint32_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() && value <= max;
}

// An address field: the form's text when given, else the current one when that may be kept.
bool MergeAddress(const std::string& given, const std::string& current, bool keepCurrent, std::string& out)
{
    if (given.empty())
    {
        out = current;
        return keepCurrent && (current.empty() || IsDottedQuad(current));
    }
    out = given;
    return IsDottedQuad(given);
}

const char* const kCurrentInvalid =
    "The probe's current settings are not valid (wrong checksum or format marker), so no field may be left "
    "empty.";
} // namespace

bool IsDottedQuad(const std::string& text)
{
    size_t at = 0;
    for (int part = 0; part < 4; ++part)
    {
        if (part > 0 && (at >= text.size() || text[at++] != '.'))
            return false;
        const size_t start = at;
        uint32_t value = 0;
        while (at < text.size() && at - start < 3 && text[at] >= '0' && text[at] <= '9')
            value = value * 10 + uint32_t(text[at++] - '0');
        if (at == start || value > 255)
            return false;
    }
    return at == text.size();
}

SettingsMerge MergeSettingsForm(const SettingsForm& form, const ProbeSettings& current, bool currentValid)
{
    SettingsMerge merge;
    ProbeSettings& s = merge.settings;
    const auto fail = [&](const char* text)
    {
        merge.error = text;
        return merge;
    };
    if (!currentValid && (!form.dhcp || !form.speed))
        return fail(kCurrentInvalid);
    s.dhcp = form.dhcp.value_or(current.dhcp);
    // With DHCP the probe is given its addresses, so a blank one keeps the current text.
    const bool keep = s.dhcp && currentValid;
    if (!MergeAddress(form.ipAddress, current.ipAddress, keep, s.ipAddress))
        return fail("Invalid Local IP Address.");
    if (!MergeAddress(form.ipMask, current.ipMask, keep, s.ipMask))
        return fail("Invalid Local IP Mask.");
    if (!MergeAddress(form.gateway, current.gateway, keep, s.gateway))
        return fail("Invalid Gateway IP Address.");
    if (form.hostName.empty() && !currentValid)
        return fail(kCurrentInvalid);
    s.hostName = form.hostName.empty() ? current.hostName : form.hostName;
    if (s.hostName.size() > ProbeSettings::kHostNameMax)
        return fail("The host name must not be longer than 63 characters.");
    const bool macEmpty =
        std::all_of(form.mac.begin(), form.mac.end(), [](const std::string& b) { return b.empty(); });
    if (macEmpty && !currentValid)
        return fail(kCurrentInvalid);
    s.mac = current.mac;
    for (size_t i = 0; i < s.mac.size() && !macEmpty; ++i)
    {
        uint32_t byte = 0;
        if (!ParseHexInRange(form.mac[i], 0xFF, byte))
            return fail("Invalid MAC Address.");
        s.mac[i] = uint8_t(byte);
    }
    s.speed = form.speed.value_or(current.speed);
    uint32_t id = 0;
    if ((form.smallDevId.empty() || form.largeDevId.empty()) && !currentValid)
        return fail(kCurrentInvalid);
    if (!form.smallDevId.empty() && !ParseHexInRange(form.smallDevId, 0xFF, id))
        return fail("Invalid Small TT DevID.");
    s.smallDevId = form.smallDevId.empty() ? current.smallDevId : uint8_t(id);
    if (!form.largeDevId.empty() && !ParseHexInRange(form.largeDevId, 0xFFFF, id))
        return fail("Invalid Large TT DevID.");
    s.largeDevId = form.largeDevId.empty() ? current.largeDevId : uint16_t(id);
    merge.ok = true;
    return merge;
}

SettingsForm FormFromSettings(const ProbeSettings& s)
{
    SettingsForm form;
    form.dhcp = s.dhcp;
    form.ipAddress = s.ipAddress;
    form.ipMask = s.ipMask;
    form.gateway = s.gateway;
    form.hostName = s.hostName;
    for (size_t i = 0; i < s.mac.size(); ++i)
        form.mac[i] = StringPrintf("%02x", s.mac[i]);
    if (s.speed < 4)
        form.speed = s.speed;
    form.smallDevId = StringPrintf("%02X", s.smallDevId);
    form.largeDevId = StringPrintf("%04X", s.largeDevId);
    return form;
}
