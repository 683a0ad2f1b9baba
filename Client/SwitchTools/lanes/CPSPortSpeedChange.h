#pragma once

#include "CpsLaneTarget.h"

#include <cstdint>
#include <string>
#include <vector>

// The "Port Speed" cell of the lane tools: a port of a CPS Gen2 switch moved to another lane speed. On the
// 1848 family the port's PLL changes with the speed class, taking every other port on it along (after
// asking); the 1616 family goes through its HAL.
class CCPSPortSpeedChange
{
public:
    // The drop-down, in order: 1.25, 2.5, 3.125, 5.0 and 6.25 Gbaud.
    static constexpr uint32_t kSpeeds[] = {1250, 2500, 3125, 5000, 6250};
    static constexpr const char* kOptions = "1.25\n2.5\n3.125\n5.0\n6.25\n";
    static std::string SpeedText(uint32_t mhz);

    explicit CCPSPortSpeedChange(const CCpsLaneTarget& target) : m_target(target) {}

    // 0 when the port runs at mhz afterwards, or when the user declined (Declined() then says so); else
    // the status of the access that failed, the change stopping there.
    int32_t Change(uint32_t port, uint32_t mhz);
    bool Declined() const { return m_declined; }
    // The ports the last change reached.
    const std::vector<uint32_t>& Affected() const { return m_affected; }

private:
    int32_t Change1848(uint32_t port, uint32_t mhz);
    int32_t ApplyToPorts(uint32_t pll, bool pllChange, uint32_t rateClass, uint32_t laneRate,
                         uint32_t config);
    bool ConfirmOthers(uint32_t port) const;

    CCpsLaneTarget m_target;
    bool m_declined = false;
    std::vector<uint32_t> m_affected;
};
