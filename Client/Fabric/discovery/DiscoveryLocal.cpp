// The small discoveries connecting makes where the framework's walk cannot run (JTAG and I2C links) or
// where only a probe's link partner matters.
#include "DiscoveryEngine.h"

#include "NetworkModel.h"
#include "RioHal.h"
#include "SettingsStore.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <cmath>
#include <numbers>

namespace
{
// Stands in the destination ID argument, with hop count 0, wherever a HAL call below is meant for
// the local host and not for a PE across the link.
constexpr uint32_t kHostDevice = 0xFFFFFFFF;
constexpr uint16_t kTsi721Device = 0x80AB;
constexpr uint16_t kTsi721Vendor = 0x0038;
constexpr uint32_t kTsi721SrioControl = 0x48004;
constexpr uint32_t kSrioEnable = 1u << 2;
constexpr uint32_t kFeaturesCar = 0x10;
constexpr uint32_t kSwitchPortInfoCar = 0x14;
constexpr int32_t kHostX = 300;
constexpr int32_t kHostY = 320;
constexpr double kCircleRadius = 200.0;

// Builds the PE for the far end of one port without adding it to the model. Its ID is the current
// PE count, so it must be appended before another PE is added, or two PEs would share an ID.
std::unique_ptr<CPEPrimitive> PlaceholderPE(const CNetworkModel& model, const CPEPrimitive& parent,
                                            int32_t port, bool unknown)
{
    auto pe = std::make_unique<CPEPrimitive>();
    pe->SetID(model.ActivePEs.GetCount());
    pe->DeviceID = pe->VendorID = 0xFFFF;
    pe->ShortDestID = unknown ? 0xFFFE : 0xFFFF;
    pe->LongDestID = 0;
    pe->NumLocalPorts = 0;
    pe->UseLongIDs = GetDefaultDestIDSize() != 8;
    // The pair 0xFFFE marks an unknown PE and 0xFFFF a null one; CNetworkConversion::FromRecord
    // uses the same pairs.
    pe->SetDeviceType(unknown ? 0xFFFE : 0xFFFF, unknown ? 0xFFFE : 0xFFFF, false, false, false, false);
    // Port 2 adds "20ffffffff" to the parent's ID. Both kinds of placeholder end in eight f's, the
    // ending CPassiveDiscovery::PatchUniqueID replaces once a PE is identified.
    pe->UniqueID = parent.UniqueID + StringPrintf("%x%x%x%x", port, 0, 0xffff, 0xffff);
    return pe;
}

// Appends the PE before making the connection, which needs its ID and type flags. An unknown PE
// means a trained link and gets status "Up", a null one "Down". The parent is read again after the
// append, so the reference must still be good then.
void AddPlaceholder(CNetworkModel& model, const CPEPrimitive& parent, int32_t port, bool unknown)
{
    CPEPrimitive& pe = *model.ActivePEs.Append(PlaceholderPE(model, parent, port, unknown));
    auto c = std::make_unique<CConnectionPrimitive>();
    c->SetID(model.ActiveConnections.GetCount());
    c->PE1 = parent.GetID();
    c->PE1Port = port;
    c->PE2 = pe.GetID();
    c->PE2Port = 0;
    c->PE1Type = parent.TypeFlags;
    c->PE2Type = pe.TypeFlags;
    c->SetStatus(unknown ? "Up" : "Down");
    model.ActiveConnections.Add(std::move(c));
}

// The host in the middle, the PEs behind its ports on a circle around it.
void PlaceAroundHost(CNetworkModel& model)
{
    CMapView* view = model.Views.ElementAt(0);
    // Node 0 is taken to be the host, so an empty view has nothing to place.
    if (!view || view->Active.Nodes.GetCount() == 0)
        return;
    CDrawNodeList& nodes = view->Active.Nodes;
    const int n = nodes.GetCount();
    nodes.ElementAt(0)->SetPosition(kHostX, kHostY);
    // With 5 nodes the step is a quarter turn: k = 0 gives (300, 120), k = 1 gives (500, 320).
    // With the host alone the loop does not run, so n - 1 is never a zero divisor.
    for (int k = 0; k + 1 < n; ++k)
    {
        const double a = k * 2 * std::numbers::pi / (n - 1);
        nodes.ElementAt(k + 1)->SetPosition(kHostX + int32_t(std::trunc(kCircleRadius * std::sin(a))),
                                            kHostY - int32_t(std::trunc(kCircleRadius * std::cos(a))));
    }
    for (const auto& edge : view->Active.Edges)
    {
        const CDrawNode* start = nodes.FindByUniqueID(edge->StartNodeUniqueID);
        const CDrawNode* end = nodes.FindByUniqueID(edge->EndNodeUniqueID);
        // The nodes have moved, so each edge is redrawn as one straight line between its ends. An
        // edge with a missing end or with both ends on one node keeps its path, but its labels are
        // placed again too.
        if (start && end && start != end)
            edge->SetPathPoints({{start->X, start->Y}, {end->X, end->Y}});
        edge->PlaceLabels();
    }
}

// Both discoveries below fill a copy and call this last, so one that is cancelled or finds nothing
// returns without assigning to the caller's model.
void Install(CNetworkModel& model, CNetworkModel& copy)
{
    model = copy;
    model.Modified = true;
    model.SelectView(CMapView::kExpandedView);
}
} // namespace

void CDiscovery::AddNullPE(CNetworkModel& model, const CPEPrimitive& parent, int32_t port)
{
    AddPlaceholder(model, parent, port, false);
}

void CDiscovery::AddUnknownPE(CNetworkModel& model, const CPEPrimitive& parent, int32_t port)
{
    AddPlaceholder(model, parent, port, true);
}

// Rebuilds the map as the host plus one placeholder for each of its ports. It returns false only
// when the user cancels the enable question; HAL calls that fail just leave their values out.
bool CDiscovery::DiscoverLocalPE(CNetworkModel& model, const CPEPrimitive& hostPE)
{
    CNetworkModel copy(model);
    copy.ActivePEs.RemoveAll();
    copy.ActiveConnections.RemoveAll();
    CPEPrimitive& host = *copy.ActivePEs.Append(std::make_unique<CPEPrimitive>(hostPE));
    // The host gets ID 0 to match its place in the emptied list. The placeholders then take 1, 2
    // and so on from the PE count.
    host.SetID(0);
    const uint16_t ven = host.VendorID, dev = host.DeviceID;
    uint32_t caps[7] = {};
    if (m_hal->GetMulticastCaps(ven, dev, 0, kHostDevice, 0, &caps[0], &caps[1], &caps[2], &caps[3], &caps[4],
                                &caps[5], &caps[6]) == 0)
        host.Multicast.SetCaps(caps[0], caps[1], caps[2], caps[3], int32_t(caps[4]), int32_t(caps[5]),
                               caps[6]);
    if (dev == kTsi721Device && ven == kTsi721Vendor)
    {
        uint32_t control = 0;
        // The question is asked only when the register could be read and its enable bit is clear.
        if (m_hal->MaintRead(0, kHostDevice, 0, kTsi721SrioControl, &control, 1, 0, 2) == 0 &&
            !(control & kSrioEnable))
        {
            const int32_t answer = ShowMessage("Do you want to enable the SRIO interface?", MB_YESNOCANCEL);
            if (answer == IDCANCEL)
                return false;
            // The bit is added to the value just read so that the other bits are written back
            // unchanged: 0x1 becomes 0x5. Answering No skips the write and the discovery goes on.
            control |= kSrioEnable;
            if (answer == IDYES)
                m_hal->MaintWrite(0, kHostDevice, 0, kTsi721SrioControl, &control, 1, 0, 2);
        }
    }
    // The second bound keeps a port count larger than the Ports array from running past its end.
    for (int32_t p = 0; p < host.NumLocalPorts && p < CPEPrimitive::kMaxPorts; ++p)
    {
        PortInfo& port = host.Ports[size_t(p)];
        uint32_t poweredDown = 0, type = 0;
        m_hal->GetPortWidth(ven, dev, 0, kHostDevice, 0, uint8_t(p), &port.CurrentWidth, &port.CurrentLane,
                            &port.InitialWidth, &port.OverrideWidth, &poweredDown, &type);
        port.PoweredDown = poweredDown != 0;
        port.PortType = type <= 2 ? int32_t(type) : 0;
        bool trained = false;
        // A failed query counts as an untrained port, so the port gets a null PE.
        if (m_hal->IsPortTrained(ven, dev, 0, kHostDevice, 0, uint8_t(p), trained) == 0 && trained)
        {
            uint32_t mhz = 0;
            if (m_hal->GetPortSpeedMHz(ven, dev, 0, kHostDevice, 0, uint8_t(p), mhz) == 0)
                port.SpeedMHz = mhz;
            AddUnknownPE(copy, *copy.ActivePEs.GetAt(0), p);
        }
        else
            AddNullPE(copy, *copy.ActivePEs.GetAt(0), p);
    }
    // The circle is laid out after the general arrangement so that its positions are the ones
    // installed.
    ArrangeNewMap(copy, model);
    PlaceAroundHost(copy);
    Install(model, copy);
    return true;
}

// Adds the switch on the host's port 0 to the existing map. Finding none is not an error: without
// a host, a trained link or a switch at the far end it returns 0 and the caller's model is not
// replaced.
int32_t CDiscovery::DiscoverLinkPartner(CNetworkModel& model)
{
    CNetworkModel copy(model);
    CPEPrimitive* host = copy.ActivePEs.GetConnectedHost();
    if (!host)
        return 0;
    const uint16_t ven = host->VendorID, dev = host->DeviceID;
    m_hal->SetAcceptAll(ven, dev, 0, kHostDevice, 0, true);
    uint32_t remaining = 0;
    m_hal->ClearPortErrors(ven, dev, 0, kHostDevice, 0, 0, remaining);
    PortInfo& port = host->Ports[0];
    uint32_t poweredDown = 0, type = 0;
    m_hal->GetPortWidth(ven, dev, 0, kHostDevice, 0, 0, &port.CurrentWidth, &port.CurrentLane,
                        &port.InitialWidth, &port.OverrideWidth, &poweredDown, &type);
    bool trained = false;
    if (m_hal->IsPortTrained(ven, dev, 0, kHostDevice, 0, 0, trained) != 0 || !trained)
        return 0;
    m_hal->GetPortSpeedMHz(ven, dev, 0, kHostDevice, 0, 0, port.SpeedMHz);
    uint16_t pdev = 0, pven = 0;
    uint32_t features = 0, info = 0;
    // Destination 0xFF with hop count 0 is answered by the device directly across the link,
    // whatever its own ID. Bit 28 of the features is the switch bit; a partner without it is not
    // added.
    if (m_hal->GetDeviceAndVendor(0, 0xFF, 0, pdev, pven) != 0 ||
        m_hal->MaintRead(0, 0xFF, 0, kFeaturesCar, &features, 1, 0, 2) != 0 || !(features & (1u << 28)))
        return 0;
    m_hal->MaintRead(0, 0xFF, 0, kSwitchPortInfoCar, &info, 1, 0, 2);
    auto sw = std::make_unique<CPEPrimitive>();
    // The count before the append is also the index the switch will have, which the GetAt call in
    // the last loop depends on.
    sw->SetID(copy.ActivePEs.GetCount());
    sw->DeviceID = pdev;
    sw->VendorID = pven;
    sw->SetDeviceType(pven, pdev, true, features & (1u << 29), features & (1u << 30), features & (1u << 31));
    // The low byte is the port the read came in by and the next byte the number of ports: 0x0803
    // means 8 ports, entered by port 3.
    const int32_t entry = int32_t(info & 0xFF);
    sw->UniqueID = host->UniqueID + StringPrintf("%x%x%x%x", entry, 0, pdev, pven);
    sw->NumLocalPorts = int32_t((info >> 8) & 0xFF);
    sw->HasPerPortRoutingTables = m_hal->IsPerPortRouting(pven, pdev) == 1;
    sw->HasLongDestID = (features & (1u << 4)) != 0;
    sw->UsesDestID = false;
    CPEPrimitive& partner = *copy.ActivePEs.Append(std::move(sw));
    auto c = std::make_unique<CConnectionPrimitive>();
    c->SetID(copy.ActiveConnections.GetCount());
    c->PE1 = host->GetID(), c->PE1Port = 0, c->PE2 = partner.GetID(), c->PE2Port = entry;
    c->PE1Type = host->TypeFlags, c->PE2Type = partner.TypeFlags;
    c->SetStatus("Up");
    copy.ActiveConnections.Add(std::move(c));
    // The entry port already has its connection to the host. The others get null PEs without being
    // tested for training, so 8 ports entered by port 3 give seven placeholders.
    for (int32_t p = 0; p < partner.NumLocalPorts; ++p)
        if (p != entry)
            AddNullPE(copy, *copy.ActivePEs.GetAt(partner.GetID()), p);
    ArrangeNewMap(copy, model);
    Install(model, copy);
    return 0;
}
