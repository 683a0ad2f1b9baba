#pragma once

#include "CpsLaneTarget.h"

#include <cstdint>
#include <string>
#include <vector>

// Asks before an edit that can cut the link the tool reaches the switch by: a change of the port that
// maintenance requests enter the switch through (disable, lockout, speed, lane mapping, port reset).
class CLaneToolsGuard
{
public:
    explicit CLaneToolsGuard(const CCpsLaneTarget& target) : m_target(target) {}

    // True when no port of ports carries the access (or the link is direct, JTAG or I2C), or when the
    // user chooses to go on. action completes "to ... port %u".
    bool MayCut(const std::vector<uint32_t>& ports, const std::string& action) const;
    // The text a failed edit shows: the action and the status, and a word on a lost link.
    static std::string FailureText(const std::string& action, int32_t status);

private:
    CCpsLaneTarget m_target;
};
