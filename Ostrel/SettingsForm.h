#pragma once

#include "ProbeSettingsBlock.h"

#include <array>
#include <optional>
#include <string>

// The settings fields of the window as the user left them: empty texts and no choice keep the current
// value.
struct SettingsForm
{
    std::optional<bool> dhcp; // neither radio button: current
    std::string ipAddress;    // "a.b.c.d" or empty
    std::string ipMask;
    std::string gateway;
    std::string hostName;
    std::array<std::string, 6> mac; // hexadecimal bytes
    std::optional<uint8_t> speed;   // speed code
    std::string smallDevId;         // hexadecimal
    std::string largeDevId;
};

// The fields of form over current (the block read just before); an error text when a field is not
// valid. When the current block was not valid, nothing may be taken from it: every field must be given.
struct SettingsMerge
{
    bool ok = false;
    std::string error;
    ProbeSettings settings;
};

SettingsMerge MergeSettingsForm(const SettingsForm& form, const ProbeSettings& current, bool currentValid);

// The form showing settings (what Read Current Settings fills in).
SettingsForm FormFromSettings(const ProbeSettings& settings);

// "a.b.c.d" with each part 0-255 and nothing else, as the IP address controls give it.
bool IsDottedQuad(const std::string& text);
