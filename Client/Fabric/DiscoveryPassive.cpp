// Passive discovery: the walk without enumeration or locks, then the map joined to the existing routes.
#include "DiscoveryEngine.h"
#include "NetworkModel.h"
#include "PassiveDiscovery.h"
#include "RioHal.h"

namespace
{
constexpr uint32_t kHostDevice = 0xFFFFFFFF;

// The ports of a multi-port probe host other than the one the tool reaches it through: each enabled
// and, when it does not train, tried at 1250, 2500 and 3125 MHz in turn.
int32_t TrainHostPorts(CRioHal& hal)
{
    uint32_t info = 0;
    uint16_t dev = 0, ven = 0;
    int32_t status = hal.GetSwitchPortInfo(0, kHostDevice, 0, info);
    if (status == 0)
        status = hal.GetDeviceAndVendor(0, kHostDevice, 0, dev, ven);
    if (status != 0)
        return status;
    const uint32_t count = (info >> 8) & 0xFF, entry = info & 0xFF;
    for (uint32_t p = 0; p < count; ++p)
    {
        if (p == entry)
            continue;
        bool trained = false;
        if ((status = hal.EnablePort(ven, dev, 0, kHostDevice, 0, uint8_t(p), true, true)) != 0 ||
            (status = hal.IsPortTrained(ven, dev, 0, kHostDevice, 0, uint8_t(p), trained)) != 0)
            return status;
        for (uint32_t mhz : {1250u, 2500u, 3125u})
        {
            if (trained || hal.SetPortSpeedMHz(ven, dev, 0, kHostDevice, 0, uint8_t(p), mhz) != 0)
                break;
            if ((status = hal.IsPortTrained(ven, dev, 0, kHostDevice, 0, uint8_t(p), trained)) != 0)
                return status;
        }
    }
    return 0;
}
} // namespace

int32_t CDiscovery::PassiveDiscovery(bool log, CNetworkModel& model, bool largeIds,
                                     const CPEPrimitive* hostPE)
{
    if (!CPassiveDiscovery::ConfirmWrites())
        return 0;
    uint16_t assembly = 0;
    if (m_hal->IsProbeHost(&assembly) && (assembly == 1 || assembly == 0x200))
        if (const int32_t status = TrainHostPorts(*m_hal); status != 0)
            return status;
    DiscoveryOptions options;
    options.UseLongDestIDs = largeIds;
    options.NoLocks = options.UploadRoutingTables = options.SkipUploadUnusedPorts = true;
    options.SetResponseTimeout = options.SetLinkTimeout = true;
    options.HostDestID = options.FirstDestID = options.DestIDIncrement = 0;
    CNetworkModel copy(model);
    const int32_t status = RunDiscovery(log, options, copy, hostPE);
    if (status != 0)
        return status;
    CPassiveDiscovery(*this, copy, largeIds).ResolveMap();
    ArrangeNewMap(copy, model);
    model = copy;
    model.Modified = true;
    model.ShowingTemplate = false;
    model.SelectView(CMapView::kExpandedView);
    ShowStatus("Passive discovery complete.");
    Log("Passive discovery complete.\n");
    return 0;
}
