/*
 * Finds the PEs that take a packet by a breadth-first walk over arrivals at ports. From the
 * source's port 0, SendOut turns an output port into the next arrival or drops the packet, and
 * OutPorts gives the ports by which a switch passes it on. An endpoint ends its branch, whether it
 * takes the packet or not. No packet image is involved, just the destination ID and its width.
 */
#include "SimPacketRouter.h"

#include "SimFabric.h"
#include "Tsi57xRegisters.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <set>

namespace
{
// Bit 8 of a Tsi57x port's MAC register puts the port in digital loopback.
constexpr uint32_t kDigitalLoopback = 0x100;

struct Arrival
{
    uint32_t pe;
    uint32_t port;
    // The ordering lets Deliver keep arrivals in a std::set.
    auto operator<=>(const Arrival&) const = default;
};

bool LoopsBack(CSimPE& pe, uint32_t port)
{
    const SimPEConfig& c = pe.Config();
    // Odd ports and other devices never loop back, so their registers are not read.
    if (c.wVendorID != Tsi57xReg::Vendor || c.wDeviceID < Tsi57xReg::DevTsi574 ||
        c.wDeviceID > Tsi57xReg::DevTsi578 || port % 2 != 0)
        return false;
    return (pe.Read(Tsi57xReg::MacSpeed574Base + Tsi57xReg::MacStride * port, port) & kDigitalLoopback) != 0;
}

// Where a packet sent out of the port arrives, if anywhere.
std::optional<Arrival> SendOut(CSimFabric& fabric, uint32_t pe, uint32_t port)
{
    if (port >= fabric.PE(pe).NumPorts())
        return std::nullopt;
    // Tested before the partner and the training, so a looped port returns the packet even without
    // a link.
    if (LoopsBack(fabric.PE(pe), port))
        return Arrival{pe, port};
    const auto partner = fabric.Partner(pe, port);
    if (!partner || !fabric.PE(pe).Port(port).bTrained ||
        !fabric.PE(partner->first).Port(partner->second).bTrained)
        return std::nullopt;
    return Arrival{partner->first, partner->second};
}

std::vector<uint32_t> OutPorts(const CSimPE& pe, uint32_t destId, bool largeIds, uint32_t ingress)
{
    std::set<uint32_t> copies = pe.MulticastPorts(destId, ingress);
    // No copy goes back out of the port it came in on. With no copies left, the routing table
    // decides.
    copies.erase(ingress);
    if (!copies.empty())
        return {copies.begin(), copies.end()};
    const int32_t port = pe.RoutePort(destId, largeIds, ingress);
    return port < 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{static_cast<uint32_t>(port)};
}
} // namespace

std::vector<uint32_t> CSimPacketRouter::Deliver(CSimFabric& fabric, uint32_t sourcePE, uint32_t destId,
                                                bool largeIds, const Accepts& extra)
{
    std::vector<uint32_t> takers;
    std::set<Arrival> seen;
    std::deque<Arrival> pending;
    if (const auto first = SendOut(fabric, sourcePE, 0))
        pending.push_back(*first);
    while (!pending.empty())
    {
        const Arrival at = pending.front();
        pending.pop_front();
        // Entering each port of a PE just once is what ends the walk when routes form a ring or a
        // port loops back.
        if (!seen.insert(at).second)
            continue;
        CSimPE& pe = fabric.PE(at.pe);
        if (pe.IsSilent())
            continue;
        if (!pe.IsSwitch())
        {
            const bool takes =
                pe.AcceptsDestID(destId, largeIds) || (extra && extra(at.pe, destId, largeIds));
            // An endpoint reached through several ports is still listed once.
            if (takes && std::ranges::find(takers, at.pe) == takers.end())
                takers.push_back(at.pe);
            continue;
        }
        for (uint32_t port : OutPorts(pe, destId, largeIds, at.port))
            if (const auto next = SendOut(fabric, at.pe, port))
                pending.push_back(*next);
    }
    return takers;
}

int32_t CSimPacketRouter::FindEndpoint(CSimFabric& fabric, uint32_t destId, bool largeIds)
{
    // Switches are skipped, and if endpoints share an ID the lowest index wins.
    for (uint32_t i = 0; i < fabric.NumPEs(); ++i)
        if (!fabric.PE(i).IsSwitch() && fabric.PE(i).BaseID(largeIds) == destId)
            return static_cast<int32_t>(i);
    return -1;
}
