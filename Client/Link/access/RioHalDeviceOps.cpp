// CRioHal's device operations: each forwards to the framework's dispatcher of the same name and turns
// its status into the application's. Kept apart from the link code in RioHal.cpp.
#include "RioHal.h"

#include "FrameworkPlatform.h"
#include "FrameworkStatus.h"
#include "HalDispatch.h"
#include "HalFamilies.h"
#include "HalRegistry.h"
#include "RoutePool.h"
#include "RoutingTable.h"
#include "UserPrompt.h"

#include <vector>

namespace
{
// Vendor and device IDs that match no family: the standard RapidIO behaviour runs.
constexpr uint16_t kStandard = 0xFFFF;
// The address GetNumLocalPorts hands to its dispatcher, since its own callers give none: local
// port 0, this all-ones destination ID and hop count 0.
constexpr uint8_t kHostPort = 0;
constexpr uint32_t kHostDestID = 0xFFFFFFFF;

// Runs a dispatcher with a fresh link-failure record and gives its caller the application status.
template <typename Call>
int32_t Forward(Call call)
{
    // This must come before call() runs. A failure noted during an earlier operation would
    // otherwise still be on record when the status of this one is worked out.
    TWFM_ClearLinkFailure();
    // call() is an argument, so the dispatcher has finished, and any link failure on its way is on
    // record, before TWFM_CallerStatus starts. A recorded link failure reaches the caller as the
    // link's own code; other framework statuses are translated by FrameworkStatusToAppStatus.
    return TWFM_CallerStatus(call(), &FrameworkStatusToAppStatus);
}
} // namespace

// A family start reports success as exactly 1, unlike the device operations, where 0 is success.
// Any other value, 0 included, gives a warning and the loop goes on, so one failing family does
// not keep the later ones from being started.
void CRioHal::RegisterDeviceFamilies()
{
    // In the order kFamilyStartups lists them (HalFamilies.h).
    for (const FamilyStartup& family : kFamilyStartups)
        if (family.pfnInit() != 1)
            ShowMessage(std::string("Warning: ") + family.pszName + " intialization failed.\n");
}

// The flag is kept by the framework and not in this object, so it is shared with the platform
// callbacks. The leading :: is essential here and throughout: without it the name would find the
// member itself, and this method would call itself without end.
void CRioHal::SetUseLongDestIDs(bool use)
{
    ::SetUseLongDestIDs(use ? 1 : 0);
}

bool CRioHal::GetUseLongDestIDs() const
{
    // Whatever nonzero value the framework holds counts as true.
    return ::GetUseLongDestIDs() != 0;
}

// Takes no address because it asks about the host's own side. count is filled by the dispatcher
// itself, so use it only after a status of 0.
int32_t CRioHal::GetNumLocalPorts(uint32_t& count)
{
    return Forward([&] { return ::GetNumPorts(kStandard, kStandard, kHostPort, kHostDestID, 0, &count); });
}

// Like the other methods without vendor and device parameters, this passes kStandard for both, so
// no family is matched and the caller can use it before it knows what device is at the address.
int32_t CRioHal::GetFeatures(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t& features)
{
    return Forward([&]
                   { return ::GetFeatures(kStandard, kStandard, localPort, destId, hopCount, &features); });
}

int32_t CRioHal::GetSwitchPortInfo(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t& info)
{
    return Forward([&]
                   { return ::GetSwitchPortInfo(kStandard, kStandard, localPort, destId, hopCount, &info); });
}

int32_t CRioHal::GetExtFeaturesPointer(uint8_t localPort, uint32_t destId, uint8_t hopCount,
                                       uint16_t& pointer)
{
    return Forward(
        [&] { return ::GetExtFeaturesPointer(kStandard, kStandard, localPort, destId, hopCount, &pointer); });
}

// Both pointers go to the dispatcher exactly as the caller gave them; nothing here tests or
// replaces them.
int32_t CRioHal::GetDeviceID(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint16_t* destId8,
                             uint16_t* destId16)
{
    return Forward(
        [&] { return ::GetDeviceID(kStandard, kStandard, localPort, destId, hopCount, destId8, destId16); });
}

// The first two parameters are unnamed because they are ignored: whatever IDs the caller passes,
// the dispatcher gets kStandard twice. Family-specific behaviour therefore cannot be reached
// through this method.
int32_t CRioHal::SetDeviceID(uint16_t, uint16_t, uint8_t localPort, uint32_t destId, uint8_t hopCount,
                             const uint16_t* destId8, const uint16_t* destId16)
{
    return Forward(
        [&] { return ::SetDeviceID(kStandard, kStandard, localPort, destId, hopCount, destId8, destId16); });
}

// value is handed over by address and is not const, so the caller must expect to find it changed
// afterwards and should not pass a variable whose old content it still needs.
int32_t CRioHal::SetResponseTimeout(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t& value)
{
    return Forward(
        [&] { return ::SetResponseTimeout(kStandard, kStandard, localPort, destId, hopCount, &value); });
}

// Goes to the device's family, unlike GetCurDeviceLock, which reads the holder the standard way.
// retries is passed on as given; no loop is added here, so the repeating is up to the dispatcher.
int32_t CRioHal::AcquireDeviceLock(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                                   uint8_t hopCount, uint16_t hostId, uint16_t& holder, uint32_t retries,
                                   bool breakLock)
{
    return Forward(
        [&]
        {
            return ::AcquireDeviceLock(vendorId, deviceId, localPort, destId, hopCount, hostId, &holder,
                                       retries, breakLock ? 1 : 0);
        });
}

int32_t CRioHal::GetCurDeviceLock(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint16_t& holder)
{
    return Forward(
        [&] { return ::GetCurDeviceLock(kStandard, kStandard, localPort, destId, hopCount, &holder); });
}

// A RapidIO host lock is released by writing the ID that holds it, so hostId has to be the one
// given to AcquireDeviceLock. holder has the same role as there.
int32_t CRioHal::ReleaseDeviceLock(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                                   uint8_t hopCount, uint16_t hostId, uint16_t& holder)
{
    return Forward(
        [&]
        { return ::ReleaseDeviceLock(vendorId, deviceId, localPort, destId, hopCount, hostId, &holder); });
}

int32_t CRioHal::GetComponentTag(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t& tag)
{
    return Forward([&]
                   { return ::GetComponentTag(kStandard, kStandard, localPort, destId, hopCount, &tag); });
}

int32_t CRioHal::SetComponentTag(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t tag)
{
    return Forward([&] { return ::SetComponentTag(kStandard, kStandard, localPort, destId, hopCount, tag); });
}

// extFeatures is not looked up here: the caller supplies it, as obtained from
// GetExtFeaturesPointer for the same device. Calling in that order once lets many ports be polled
// without reading the pointer again each time.
int32_t CRioHal::GetPortErrorStatus(uint8_t localPort, uint32_t destId, uint8_t hopCount,
                                    uint16_t extFeatures, uint8_t port, uint32_t& status)
{
    return Forward(
        [&]
        {
            return ::GetPortErrorStatus(kStandard, kStandard, localPort, destId, hopCount, extFeatures, port,
                                        &status);
        });
}

int32_t CRioHal::IsPortTrained(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                               uint8_t hopCount, uint8_t port, bool& trained)
{
    // The dispatcher writes a 32-bit flag, which would overrun a bool, so it gets a variable of
    // its own.
    uint32_t value = 0;
    const int32_t status = Forward(
        [&] { return ::IsPortTrained(vendorId, deviceId, localPort, destId, hopCount, port, &value); });
    // trained changes only on success. After a failure it still holds what the caller put there,
    // so it should be set before the call or ignored when the status is not 0.
    if (status == 0)
        trained = value != 0;
    return status;
}

// Both directions are sent on every call and there is no value for "leave as it is". To change
// only the input side, pass the present state of the output side along with it.
int32_t CRioHal::EnablePort(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                            uint8_t hopCount, uint8_t port, bool input, bool output)
{
    return Forward(
        [&]
        {
            return ::EnablePort(vendorId, deviceId, localPort, destId, hopCount, port, input ? 1 : 0,
                                output ? 1 : 0);
        });
}

// routeType takes the framework's route type values, the same ones GetRoutingTable sorts by below.
// specialType carries meaning for the special type.
int32_t CRioHal::RouteAddEntry(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                               uint8_t hopCount, uint8_t table, uint16_t routedId, uint8_t port,
                               uint32_t routeType, uint32_t specialType)
{
    return Forward(
        [&]
        {
            return ::RouteAddEntry(vendorId, deviceId, localPort, destId, hopCount, table, routedId, port,
                                   routeType, specialType);
        });
}

// The three results are written straight into the caller's variables, with no local copies as in
// IsPortTrained, so do not rely on them after a nonzero status.
int32_t CRioHal::RouteGetEntry(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                               uint8_t hopCount, uint8_t table, uint16_t routedId, uint8_t& port,
                               uint32_t& routeType, uint32_t& specialType)
{
    return Forward(
        [&]
        {
            return ::RouteGetEntry(vendorId, deviceId, localPort, destId, hopCount, table, routedId, &port,
                                   &routeType, &specialType);
        });
}

// Its dispatcher is the one addressed call here that takes no vendor and device IDs, as it is the
// source of the pair the family-specific methods need. Mind the order: the device ID comes back
// first, while those methods take the vendor ID first. Both are uint16_t, so a swap compiles
// without complaint.
int32_t CRioHal::GetDeviceAndVendor(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint16_t& deviceId,
                                    uint16_t& vendorId)
{
    return Forward([&] { return ::GetDeviceAndVendor(localPort, destId, hopCount, &deviceId, &vendorId); });
}

// Returns the assembly's own ID before its vendor, in the same order as GetDeviceAndVendor and
// with the same risk of a silent swap.
int32_t CRioHal::GetAssemblyIdentity(uint8_t localPort, uint32_t destId, uint8_t hopCount,
                                     uint16_t& assemblyId, uint16_t& assemblyVendorId)
{
    return Forward(
        [&]
        {
            return ::GetAssemblyIdentity(kStandard, kStandard, localPort, destId, hopCount, &assemblyId,
                                         &assemblyVendorId);
        });
}

int32_t CRioHal::GetDefaultPort(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                                uint8_t hopCount, uint8_t& port)
{
    return Forward([&] { return ::GetDefaultPort(vendorId, deviceId, localPort, destId, hopCount, &port); });
}

int32_t CRioHal::SetDefaultPort(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                                uint8_t hopCount, uint8_t port)
{
    return Forward([&] { return ::SetDefaultPort(vendorId, deviceId, localPort, destId, hopCount, port); });
}

// The dispatcher supplies an array of entries, which is copied route by route into routingTable
// and then given back to the framework. Compare PutRoutingTable, which makes the opposite
// conversion.
int32_t CRioHal::GetRoutingTable(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                                 uint8_t hopCount, uint8_t table, CRoutingTable& routingTable)
{
    uint32_t count = 0;
    RouteEntry* entries = nullptr;
    const int32_t status = Forward(
        [&] {
            return ::GetRoutingTable(vendorId, deviceId, localPort, destId, hopCount, table, &count,
                                     &entries);
        });
    if (status != 0)
        return status;
    // Emptied only once the read has succeeded, so after a failure routingTable still has its
    // former routes.
    routingTable.RemoveAll();
    // The test of entries covers a success that comes without an array: the loop is skipped and
    // the table stays empty, whatever count says.
    for (uint32_t i = 0; entries && i < count; ++i)
    {
        const RouteEntry& e = entries[i];
        // Entries of other types are left out, so their destination IDs have no route in the
        // result. The special type value is taken over only for special routes and is 0 for the
        // rest, which keeps meaningless content out of the table. The final true marks the route
        // as modified.
        if (e.ulType == eTWFM_RouteTypePort || e.ulType == eTWFM_RouteTypeMCast ||
            e.ulType == eTWFM_RouteTypeSpecial)
            routingTable.SetRoute(
                e.wDestID, e.ucPort, static_cast<int32_t>(e.ulType),
                e.ulType == eTWFM_RouteTypeSpecial ? static_cast<int32_t>(e.ulSpecialType) : 0, true);
    }
    // The array came from the framework and has to go back through its own release call. This must
    // follow the loop, because e refers into the array.
    TWFM_FreeRouteEntries(entries);
    return 0;
}

// Converts the routes to the framework's form and writes them in one call. Only routes the table
// holds are sent; it is not padded with entries for missing IDs.
int32_t CRioHal::PutRoutingTable(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                                 uint8_t hopCount, uint8_t table, const CRoutingTable& routingTable,
                                 bool eeprom)
{
    std::vector<RouteEntry> entries;
    for (int n = 0; n < routingTable.GetRouteCount(); ++n)
    {
        const CRouteEntry* e = routingTable.EntryAt(n);
        // Port and multicast types go over by number, so the CRouteEntry constants must equal the
        // framework's; GetRoutingTable relies on the same match when it casts back. Every other
        // type is sent as special. For example, a multicast entry keeps its type, while one of a
        // further type becomes eTWFM_RouteTypeSpecial with its SpecialType telling which.
        const bool kept = e->Type == CRouteEntry::kPortRoute || e->Type == CRouteEntry::kMulticastRoute;
        entries.push_back(RouteEntry{e->DestID, e->Port,
                                     kept ? static_cast<uint32_t>(e->Type) : uint32_t{eTWFM_RouteTypeSpecial},
                                     static_cast<uint32_t>(e->SpecialType)});
    }
    const auto count = static_cast<uint32_t>(entries.size());
    // An empty table is written too (every ID unrouted): a null array would mean "nothing to write".
    const RouteEntry none{};
    // data() of an empty vector may be null, so none lends its address. With no routes the
    // dispatcher gets count 0 and a non-null pointer; with three routes it gets count 3 and the
    // vector's own array.
    const RouteEntry* data = entries.empty() ? &none : entries.data();
    return Forward(
        [&]
        {
            // Both targets take the same arguments, so the flag alone decides whether the switch's
            // live table or its EEPROM copy is written. One call does not do both.
            return eeprom ? ::PutEepromRoutingTable(vendorId, deviceId, localPort, destId, hopCount, table,
                                                    count, data)
                          : ::PutRoutingTable(vendorId, deviceId, localPort, destId, hopCount, table, count,
                                              data);
        });
}

// Bypasses Forward on purpose: the result is an answer, not a status, and translating it would
// distort it. Do not test it against 0 as success.
int32_t CRioHal::IsEepromAccessSupported(uint16_t vendorId, uint16_t deviceId)
{
    return ::IsEepromAccessSupported(vendorId, deviceId);
}

int32_t CRioHal::EepromInit(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                            uint8_t hopCount)
{
    return Forward([&] { return ::EepromInit(vendorId, deviceId, localPort, destId, hopCount); });
}

// byteCount is 16 bits wide, so one call moves at most 65535 bytes. It stands before address, and
// as both are uint16_t, exchanging them is not caught by the compiler.
int32_t CRioHal::EepromWrite(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                             uint8_t hopCount, uint16_t byteCount, uint16_t address, const uint8_t* data)
{
    return Forward(
        [&]
        { return ::EepromWrite(vendorId, deviceId, localPort, destId, hopCount, byteCount, address, data); });
}

// buffer must have room for byteCount bytes; its size is not passed, so nothing here can check it.
// The argument order is that of EepromWrite.
int32_t CRioHal::EepromRead(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                            uint8_t hopCount, uint16_t byteCount, uint16_t address, uint8_t* buffer)
{
    return Forward(
        [&] {
            return ::EepromRead(vendorId, deviceId, localPort, destId, hopCount, byteCount, address, buffer);
        });
}

int32_t CRioHal::EepromSetDevice(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                                 uint8_t hopCount, uint32_t addressSize, uint8_t i2cAddress)
{
    return Forward(
        [&] {
            return ::EepromSetDevice(vendorId, deviceId, localPort, destId, hopCount, addressSize,
                                     i2cAddress);
        });
}

int32_t CRioHal::SetAcceptAll(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                              uint8_t hopCount, bool enable)
{
    return Forward(
        [&] { return ::SetAcceptAll(vendorId, deviceId, localPort, destId, hopCount, enable ? 1 : 0); });
}

// The six result pointers are passed on untested, in the order of the dispatcher. Four are
// uint8_t* in a row, so a mix-up among them would compile.
int32_t CRioHal::GetPortWidth(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                              uint8_t hopCount, uint8_t port, uint8_t* currentWidth, uint8_t* currentLane,
                              uint8_t* initialWidth, uint8_t* overrideWidth, uint32_t* poweredDown,
                              uint32_t* portType)
{
    return Forward(
        [&]
        {
            return ::GetPortWidth(vendorId, deviceId, localPort, destId, hopCount, port, currentWidth,
                                  currentLane, initialWidth, overrideWidth, poweredDown, portType);
        });
}

// fieldMask goes over by address and may be read as well as written, so give it a defined value
// before the call.
int32_t CRioHal::GetPortControl(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                                uint8_t hopCount, uint8_t port, uint32_t& fieldMask, RioPortControl& fields)
{
    return Forward(
        [&] {
            return ::GetPortControl(vendorId, deviceId, localPort, destId, hopCount, port, &fieldMask,
                                    &fields);
        });
}

int32_t CRioHal::GetPortSpeedMHz(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                                 uint8_t hopCount, uint8_t port, uint32_t& mhz)
{
    return Forward(
        [&] { return ::GetPortSpeedMHz(vendorId, deviceId, localPort, destId, hopCount, port, &mhz); });
}

int32_t CRioHal::SetPortSpeedMHz(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                                 uint8_t hopCount, uint8_t port, uint32_t mhz)
{
    return Forward([&]
                   { return ::SetPortSpeedMHz(vendorId, deviceId, localPort, destId, hopCount, port, mhz); });
}

// All seven results are uint32_t*, so only their position tells them apart; keep the order the
// same here, in the header and in the dispatcher.
int32_t CRioHal::GetMulticastCaps(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                                  uint8_t hopCount, uint32_t* supported, uint32_t* simpleAssoc,
                                  uint32_t* blockAssoc, uint32_t* perPortAssoc, uint32_t* maxAssocPerMask,
                                  uint32_t* maxMasks, uint32_t* needsRoutes)
{
    return Forward(
        [&]
        {
            return ::GetMulticastCaps(vendorId, deviceId, localPort, destId, hopCount, supported, simpleAssoc,
                                      blockAssoc, perPortAssoc, maxAssocPerMask, maxMasks, needsRoutes);
        });
}

// operation and present are not interpreted here. present is a plain pointer to 32 bits, not a
// bool as in IsPortTrained, and its content is left as the dispatcher sets it.
int32_t CRioHal::MulticastMaskOp(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                                 uint8_t hopCount, uint32_t operation, uint16_t mask, uint8_t port,
                                 uint32_t* present)
{
    return Forward(
        [&]
        {
            return ::MulticastMaskOp(vendorId, deviceId, localPort, destId, hopCount, operation, mask, port,
                                     present);
        });
}

// highDestId, routedId and mask are three neighbouring uint16_t arguments, so check their order at
// each call. large is passed as a number and is independent of the framework's large-ID flag set
// by SetUseLongDestIDs.
int32_t CRioHal::MulticastAssocOp(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                                  uint8_t hopCount, uint32_t operation, uint32_t large, uint16_t highDestId,
                                  uint16_t routedId, uint16_t mask, uint8_t port, uint32_t* present)
{
    return Forward(
        [&]
        {
            return ::MulticastAssocOp(vendorId, deviceId, localPort, destId, hopCount, operation, large,
                                      highDestId, routedId, mask, port, present);
        });
}

// remaining is reported apart from the status, so a caller has to look at both: a status of 0 does
// not by itself say that remaining is 0.
int32_t CRioHal::ClearPortErrors(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                                 uint8_t hopCount, uint8_t port, uint32_t& remaining)
{
    return Forward(
        [&] { return ::ClearPortErrors(vendorId, deviceId, localPort, destId, hopCount, port, &remaining); });
}

int32_t CRioHal::SendLinkMaintRequest(uint16_t vendorId, uint16_t deviceId, uint8_t localPort,
                                      uint32_t destId, uint8_t hopCount, uint8_t port, uint32_t command,
                                      uint8_t* ackId, uint8_t* linkStatus)
{
    return Forward(
        [&]
        {
            return ::SendLinkMaintRequest(vendorId, deviceId, localPort, destId, hopCount, port, command,
                                          ackId, linkStatus);
        });
}

int32_t CRioHal::ResyncAckIDs(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                              uint8_t hopCount, uint8_t port)
{
    return Forward([&] { return ::ResyncAckIDs(vendorId, deviceId, localPort, destId, hopCount, port); });
}

int32_t CRioHal::GetVDIDCaps(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                             uint8_t hopCount, uint16_t& caps, uint16_t& numSecondaryIds)
{
    return Forward(
        [&]
        { return ::GetVDIDCaps(vendorId, deviceId, localPort, destId, hopCount, &caps, &numSecondaryIds); });
}

// index is passed on without a range check; GetVDIDCaps gives the number of secondary IDs a device
// has.
int32_t CRioHal::SetSecondaryDestID(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                                    uint8_t hopCount, uint32_t index, const uint16_t* destId8,
                                    const uint16_t* destId16)
{
    return Forward(
        [&] {
            return ::SetSecondaryDestID(vendorId, deviceId, localPort, destId, hopCount, index, destId8,
                                        destId16);
        });
}

// Not run through Forward, for the same reason as IsEepromAccessSupported: the family's answer
// must arrive unchanged.
int32_t CRioHal::IsPerPortRouting(uint16_t vendorId, uint16_t deviceId)
{
    return ::IsPerPortRouting(vendorId, deviceId);
}

// The dispatcher behind this one has a different name, SwitchUsesDeviceID, so a search for the
// method's name will not find it. The answer is returned raw, not as a status.
int32_t CRioHal::SwitchHasDestID(uint16_t vendorId, uint16_t deviceId)
{
    return ::SwitchUsesDeviceID(vendorId, deviceId);
}
