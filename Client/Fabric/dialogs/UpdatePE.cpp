/*
 * Writes a PE's accept-all mode and secondary destination IDs to the device, then programs the
 * paths for those IDs. It first needs an address for the PE: its own route or, where that is
 * allowed, a temporary one. The accept-all mode goes first, then each ID is handled in turn, with
 * its route from the host and the way back. The first failure ends the run with its status.
 */
#include "UpdatePE.h"

#include "DiscoveryEngine.h"
#include "NetworkModel.h"
#include "RioHal.h"
#include "RouteFinder.h"
#include "SettingsStore.h"
#include "StatusCodes.h"
#include "StatusText.h"
#include "UserPrompt.h"

namespace
{
constexpr const char* kNoRouteToPE = "Unable to find a route to that PE in order to make the change.\n";

int32_t Failed(const std::string& text, int32_t status)
{
    // Shows the message and hands the status back, so a caller can report and return in one
    // statement.
    ShowMessage(text + StatusCodeToText(status), MB_OK | MB_ICONERROR);
    return status;
}

struct Address
{
    uint32_t destId = 0xFFFFFFFF;
    uint32_t hops = 0;
};
} // namespace

// The accept-all mode is written as well as the secondary IDs: a mode chosen in the dialog that never
// reached the device would leave the map saying what the fabric does not do.
int32_t UpdatePE(CRioHal& hal, CNetworkModel& model, const CPEPrimitive& pe)
{
    const CPEPrimitive* host = model.ActivePEs.GetConnectedHost();
    // Bit 0 selects secondary IDs and bit 1 accept-all: a value of 3 sets both, 2 accept-all
    // alone, 0 neither.
    const bool secondary = (pe.VDID_Impl & 1) != 0;
    const bool acceptAll = (pe.VDID_Impl & 2) != 0;
    const bool large = GetDefaultDestIDSize() == 16;
    Address at;
    // Without a host the status is TW_ERR_NO_ROUTE, which the retry below does not clear, so the
    // code past the error check can use host without testing it.
    int32_t status = host ? CRioHal::FindRouteToPE(*host, pe, model.ActivePEs, model.ActiveConnections,
                                                   at.destId, at.hops, true)
                          : TW_ERR_NO_ROUTE;
    // Only the secondary IDs need the PE's own route; the accept-all mode is also set through a
    // temporary one.
    if (status != 0 && !secondary && host &&
        hal.ProgramRouteToPE(model.ActiveConnections, host->GetID(), pe.GetID(), large, at.hops) == 0)
    {
        // The temporary route answers to the all-ones ID of the current size, so the PE is
        // addressed by it from here on. The hop count was filled in by ProgramRouteToPE.
        at.destId = large ? 0xFFFF : 0xFF;
        status = 0;
    }
    if (status != 0)
    {
        ShowMessage(kNoRouteToPE, MB_OK | MB_ICONERROR);
        return Failed(
            "Unable to find a route to that PE in order to make the change.  The following\nerror was "
            "reported:\n\n",
            status);
    }
    // Written even when acceptAll is false, so that a mode set earlier is switched off. A PE that
    // does not support the mode is no failure, and its IDs are still handled.
    if ((status = hal.SetAcceptAll(pe.VendorID, pe.DeviceID, 0, at.destId, uint8_t(at.hops), acceptAll)) !=
            0 &&
        status != TW_ERR_NOT_SUPPORTED_FOR_PE)
        return Failed("Unable to set the accept-all mode.  The following\nerror was reported:\n\n", status);
    CDiscovery engine(hal);
    for (int i = 0; i < pe.GetNumVDIDs() && i < CPEPrimitive::kMaxVDIDs; ++i)
    {
        // Both ID lists are indexed alike, and the ID size decides which one counts. Below, the
        // list not in use is passed as null.
        const uint16_t id = large ? pe.VDID_LongIDs[size_t(i)] : pe.VDID_ShortIDs[size_t(i)];
        if (secondary &&
            (status = hal.SetSecondaryDestID(pe.VendorID, pe.DeviceID, 0, at.destId, uint8_t(at.hops),
                                             uint32_t(i), large ? nullptr : &id, large ? &id : nullptr)) != 0)
            return Failed("Unable to set secondary destination ID.  The following\nerror was reported:\n\n",
                          status);
        // The host needs no route to itself.
        if ((!secondary && !acceptAll) || pe.GetID() == host->GetID())
            continue;
        // This search works on the connections, not on the routing tables, because the tables have
        // no entry for a new ID yet.
        CRouteFinder route;
        route.FindRoute(&model.ActiveConnections, host->GetID(), pe.GetID());
        if (route.GetNumHops() == 0)
            return Failed(
                "Unable to find an optimum route to the node.  The following\nerror was reported:\n\n",
                TW_ERR_NO_ROUTE);
        // The return path is the same route reversed, programmed for the host's own ID so that
        // answers find their way back.
        CRouteFinder back = route;
        back.Reverse();
        const int hops = route.GetNumHops();
        // Returns without a message of its own, unlike the failures above.
        if (!engine.ProgramRoute(model, *host, route, id, hops, false) ||
            !engine.ProgramRoute(model, *host, back, host->GetDestID(), hops, false))
            return TW_ERR_NO_ROUTE;
    }
    return 0;
}
