#pragma once

#include <cstdint>
#include <memory>
#include <optional>

class CSimPE;
struct SimPEConfig;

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
};

// The family model for a PE's identity; null for a device with standard registers only.
std::unique_ptr<CSimFamily> MakeSimFamily(const SimPEConfig& config);
