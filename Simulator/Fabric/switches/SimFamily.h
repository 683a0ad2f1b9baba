#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CSimPE;
struct SimPEConfig;

// A packet a switch's packet generator sends out of a port; internal: it enters the switch at that port
// instead, routed by the port's table.
struct SimInjectedPacket
{
    uint32_t ulPort = 0;
    std::vector<uint8_t> image;
    bool bInternal = false;
};

// The behaviour a device family adds to a simulated PE beyond the standard registers: its own
// register blocks, its own routing tables and the lane speeds its registers select. The register
// layouts come from the same tables the family's HAL uses.
class CSimFamily
{
public:
    virtual ~CSimFamily() = default;

    // A register the family implements; false leaves the access to the standard map.
    virtual bool Read(CSimPE& pe, uint32_t ulOffset, uint32_t ulIngressPort, uint32_t* pulValue)
    {
        (void)pe, (void)ulOffset, (void)ulIngressPort, (void)pulValue;
        return false;
    }
    virtual bool Write(CSimPE& pe, uint32_t ulOffset, uint32_t ulValue, uint32_t ulIngressPort)
    {
        (void)pe, (void)ulOffset, (void)ulValue, (void)ulIngressPort;
        return false;
    }
    // Output port of a switch with its own tables for a packet that entered at the ingress port
    // (-1: discarded); nullopt leaves the lookup to the standard shared table.
    virtual std::optional<int32_t> RoutePort(const CSimPE& pe, uint32_t ulDestID, bool bLargeIDs,
                                             uint32_t ulIngressPort) const
    {
        (void)pe, (void)ulDestID, (void)bLargeIDs, (void)ulIngressPort;
        return std::nullopt;
    }
    // The lane speed the registers select for a port; 0 when they do not say.
    virtual uint32_t PortSpeedMHz(const CSimPE& pe, uint32_t ulPort) const
    {
        (void)pe, (void)ulPort;
        return 0;
    }
    // Whether the port's registers can select the lane speed; a link never trains at one they cannot.
    virtual bool RunsAtMHz(uint32_t ulMHz) const
    {
        (void)ulMHz;
        return true;
    }
    // Programs the registers for the speed a link of the description runs at.
    virtual void SetPortSpeedMHz(CSimPE& pe, uint32_t ulPort, uint32_t ulMHz)
    {
        (void)pe, (void)ulPort, (void)ulMHz;
    }
    // A packet entering the switch at a port, shown to its packet comparators: true when they drop it.
    virtual bool InspectPacket(CSimPE& pe, uint32_t ulPort, const std::vector<uint8_t>& image)
    {
        (void)pe, (void)ulPort, (void)image;
        return false;
    }
    // A packet routed out of a port whose capture is armed: true when the capture takes it.
    virtual bool CapturePacket(uint32_t ulPort, const std::vector<uint8_t>& image)
    {
        (void)ulPort, (void)image;
        return false;
    }
    // The next packet the switch's generator has sent, if any.
    virtual std::optional<SimInjectedPacket> TakeInjectedPacket() { return std::nullopt; }
};

// The family model for a PE's identity; null for a device with standard registers only.
std::unique_ptr<CSimFamily> MakeSimFamily(const SimPEConfig& config);
