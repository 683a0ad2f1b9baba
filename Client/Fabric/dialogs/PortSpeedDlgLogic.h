#pragma once

#include "RouteFinder.h"

#include <cstdint>
#include <string>

class CNetworkModel;
class CPEPrimitive;
class CRioHal;

// "Set Port Speed": the lane speed of one port of a PE and, when asked, of its link partner's port,
// changed in an order that keeps both reachable.
class CPortSpeedDlgLogic
{
public:
    static constexpr uint32_t kSpeeds[] = {1250, 2500, 3125, 5000, 6250};

    explicit CPortSpeedDlgLogic(CRioHal& hal) : m_hal(hal) {}

    // False (after its message) when the PE cannot be reached or its speed is not one of kSpeeds.
    // Not connected, nothing is read: the speed is 1250.
    bool SetTarget(CNetworkModel& model, int32_t node, int32_t port, int32_t partnerNode, int32_t partnerPort,
                   const bool& connected);

    std::string Title() const;
    uint32_t Speed() const { return m_speed; }
    void SetSpeed(uint32_t mhz) { m_speed = mhz; }
    // A JTAG or I2C adapter reaches the PE directly: no link to lose, no partner to change.
    bool IsDirect() const;

    // OK: true when the dialog closes (done, or refused for good); false keeps it open (the warning
    // answered No, or a speed change failed and may be retried).
    bool Ok(bool alsoPartner);

private:
    struct Target
    {
        CPEPrimitive* PE = nullptr;
        int32_t Port = 0;
        CRouteFinder Route;
        uint32_t DestID = 0;
        uint32_t HopCount = 0;
    };

    bool FindRoute(Target& target, const char* noRouteText, const char* noRouteCaption,
                   const char* errorCaption);
    static bool ReachedThroughOwnPort(const Target& target);
    bool ChangeSpeed(const Target& target, const char* caption) const;
    bool PartnerFirst() const;

    CRioHal& m_hal;
    CNetworkModel* m_model = nullptr;
    const bool* m_connected = nullptr;
    CPEPrimitive* m_host = nullptr;
    Target m_pe;
    Target m_partner;
    uint32_t m_speed = 1250;
};
