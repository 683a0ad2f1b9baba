// Maintenance reads and writes and the device operations of the automation object.
#include "Automation.h"

#include "AutomationAccess.h"
#include "AutomationTexts.h"
#include "RoutingTable.h"

#include <algorithm>
#include <memory>

namespace
{
// Route type of a port route, and its special value.
constexpr uint32_t kPortRoute = 3;
constexpr uint32_t kNoSpecial = 0;

template <typename To, typename From>
std::vector<To> Converted(const std::vector<From>& from, size_t count)
{
    return std::vector<To>(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(count));
}
} // namespace

AutomationResult CAutomation::MaintRead(const Args& a)
{
    std::vector<uint32_t> words;
    if (!AllocateElements(words, a.U32(4)))
        return Fail(TW_ERR_ALLOC);
    const int32_t status = Access(
        [&](CRioHal& hal)
        {
            return hal.MaintRead(a.U8(0), a.U32(1), a.U8(2), a.U32(3), words.data(), a.U32(4), a.U32(5),
                                 m_readPriority);
        });
    if (status != 0)
        return Fail(status);
    return Done(Converted<int32_t>(words, words.size()));
}

AutomationResult CAutomation::MaintRead8(const Args& a)
{
    std::vector<uint8_t> bytes;
    if (!AllocateElements(bytes, a.U32(4)))
        return Fail(TW_ERR_ALLOC);
    const int32_t status = Access(
        [&](CRioHal& hal) {
            return hal.MaintRead8(a.U8(0), a.U32(1), a.U8(2), a.U32(3), bytes.data(), a.U32(4), 1,
                                  m_readPriority);
        });
    if (status != 0)
        return Fail(status);
    return Done(std::move(bytes));
}

AutomationResult CAutomation::MaintRead16(const Args& a)
{
    std::vector<uint16_t> halfwords;
    if (!AllocateElements(halfwords, a.U32(4)))
        return Fail(TW_ERR_ALLOC);
    const int32_t status = Access(
        [&](CRioHal& hal)
        {
            return hal.MaintRead16(a.U8(0), a.U32(1), a.U8(2), a.U32(3), halfwords.data(), a.U32(4), 2,
                                   m_readPriority);
        });
    if (status != 0)
        return Fail(status);
    return Done(Converted<int16_t>(halfwords, halfwords.size()));
}

AutomationResult CAutomation::MaintWrite(const Args& a)
{
    const uint32_t count = a.U32(4);
    if (a.Words(5).size() < count)
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kWordCount);
    const std::vector<uint32_t> words = Converted<uint32_t>(a.Words(5), count);
    const int32_t status = Access(
        [&](CRioHal& hal)
        {
            return hal.MaintWrite(a.U8(0), a.U32(1), a.U8(2), a.U32(3), words.data(), count, a.U32(6),
                                  m_writePriority);
        });
    return status != 0 ? Fail(status) : Done(true);
}

AutomationResult CAutomation::MaintWrite8(const Args& a)
{
    const uint32_t count = a.U32(4);
    if (a.Bytes(5).size() < count)
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kByteCount);
    const int32_t status = Access(
        [&](CRioHal& hal)
        {
            return hal.MaintWrite8(a.U8(0), a.U32(1), a.U8(2), a.U32(3), a.Bytes(5).data(), count, 1,
                                   m_writePriority);
        });
    return status != 0 ? Fail(status) : Done(true);
}

AutomationResult CAutomation::MaintWrite16(const Args& a)
{
    const uint32_t count = a.U32(4);
    if (a.Halfwords(5).size() < count)
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kWordCount);
    const std::vector<uint16_t> halfwords = Converted<uint16_t>(a.Halfwords(5), count);
    const int32_t status = Access(
        [&](CRioHal& hal)
        {
            return hal.MaintWrite16(a.U8(0), a.U32(1), a.U8(2), a.U32(3), halfwords.data(), count, 2,
                                    m_writePriority);
        });
    return status != 0 ? Fail(status) : Done(true);
}

AutomationResult CAutomation::GetDeviceAndVendor(const Args& a)
{
    uint16_t device = 0;
    uint16_t vendor = 0;
    const int32_t status = Access(
        [&](CRioHal& hal) { return hal.GetDeviceAndVendor(a.U8(0), a.U32(1), a.U8(2), device, vendor); });
    if (status != 0)
        return Fail(status);
    return Done(std::vector<int16_t>{static_cast<int16_t>(device), static_cast<int16_t>(vendor)});
}

AutomationResult CAutomation::GetDevice(const Args& a)
{
    AutomationResult result = GetDeviceAndVendor(a);
    if (result.Failed())
        return result;
    return Done(static_cast<uint16_t>(std::get<std::vector<int16_t>>(result.value)[0]));
}

AutomationResult CAutomation::GetVendor(const Args& a)
{
    AutomationResult result = GetDeviceAndVendor(a);
    if (result.Failed())
        return result;
    return Done(static_cast<uint16_t>(std::get<std::vector<int16_t>>(result.value)[1]));
}

AutomationResult CAutomation::GetDeviceID(const Args& a)
{
    uint16_t id8 = 0;
    const int32_t status =
        Access([&](CRioHal& hal) { return hal.GetDeviceID(a.U8(0), a.U32(1), a.U8(2), &id8, nullptr); });
    return status != 0 ? Fail(status) : Done(id8);
}

AutomationResult CAutomation::GetLongDeviceID(const Args& a)
{
    uint16_t id16 = 0;
    const int32_t status =
        Access([&](CRioHal& hal) { return hal.GetDeviceID(a.U8(0), a.U32(1), a.U8(2), nullptr, &id16); });
    return status != 0 ? Fail(status) : Done(id16);
}

AutomationResult CAutomation::SetDeviceID(const Args& a)
{
    const uint16_t id = a.U16(5);
    const int32_t status =
        Access([&](CRioHal& hal)
               { return hal.SetDeviceID(a.U16(0), a.U16(1), a.U8(2), a.U32(3), a.U8(4), &id, nullptr); });
    return status != 0 ? Fail(status) : Done(true);
}

AutomationResult CAutomation::SetLongDeviceID(const Args& a)
{
    const uint16_t id = a.U16(5);
    const int32_t status =
        Access([&](CRioHal& hal)
               { return hal.SetDeviceID(a.U16(0), a.U16(1), a.U8(2), a.U32(3), a.U8(4), nullptr, &id); });
    return status != 0 ? Fail(status) : Done(true);
}

AutomationResult CAutomation::GetNumLocalPorts(const Args&)
{
    uint32_t count = 0;
    const int32_t status = Access([&](CRioHal& hal) { return hal.GetNumLocalPorts(count); });
    return status != 0 ? Fail(status) : Done(static_cast<uint16_t>(count));
}

AutomationResult CAutomation::GetFeatures(const Args& a)
{
    uint32_t value = 0;
    const int32_t status =
        Access([&](CRioHal& hal) { return hal.GetFeatures(a.U8(0), a.U32(1), a.U8(2), value); });
    return status != 0 ? Fail(status) : Done(value);
}

AutomationResult CAutomation::GetSwitchPortInfo(const Args& a)
{
    uint32_t value = 0;
    const int32_t status =
        Access([&](CRioHal& hal) { return hal.GetSwitchPortInfo(a.U8(0), a.U32(1), a.U8(2), value); });
    return status != 0 ? Fail(status) : Done(value);
}

AutomationResult CAutomation::GetExtFeaturesPtr(const Args& a)
{
    uint16_t value = 0;
    const int32_t status =
        Access([&](CRioHal& hal) { return hal.GetExtFeaturesPointer(a.U8(0), a.U32(1), a.U8(2), value); });
    return status != 0 ? Fail(status) : Done(value);
}

AutomationResult CAutomation::AcquireDeviceLock(const Args& a)
{
    // The caller's time-out (one attempt a second) and break-lock choice reach the lock as asked.
    uint16_t holder = 0xFFFF;
    const int32_t status = Access(
        [&](CRioHal& hal) {
            return hal.AcquireDeviceLock(0, 0, a.U8(0), a.U32(1), a.U8(2), a.U16(3), holder, a.U16(4),
                                         a.Bool(5));
        });
    return status != 0 ? Fail(status) : Done(holder);
}

AutomationResult CAutomation::GetCurDeviceLock(const Args& a)
{
    uint16_t holder = 0;
    const int32_t status =
        Access([&](CRioHal& hal) { return hal.GetCurDeviceLock(a.U8(0), a.U32(1), a.U8(2), holder); });
    return status != 0 ? Fail(status) : Done(holder);
}

AutomationResult CAutomation::ReleaseDeviceLock(const Args& a)
{
    uint16_t holder = 0xFFFF;
    const int32_t status =
        Access([&](CRioHal& hal)
               { return hal.ReleaseDeviceLock(0, 0, a.U8(0), a.U32(1), a.U8(2), a.U16(3), holder); });
    return status != 0 ? Fail(status) : Done(holder);
}

AutomationResult CAutomation::GetComponentTag(const Args& a)
{
    uint32_t value = 0;
    const int32_t status =
        Access([&](CRioHal& hal) { return hal.GetComponentTag(a.U8(0), a.U32(1), a.U8(2), value); });
    return status != 0 ? Fail(status) : Done(value);
}

AutomationResult CAutomation::SetComponentTag(const Args& a)
{
    const int32_t status =
        Access([&](CRioHal& hal) { return hal.SetComponentTag(a.U8(0), a.U32(1), a.U8(2), a.U32(3)); });
    return status != 0 ? Fail(status) : Done(true);
}

AutomationResult CAutomation::ArePortsTrained(const Args& a)
{
    uint32_t count = a.U16(5);
    std::unique_ptr<bool[]> trained(new (std::nothrow) bool[count + 1]());
    if (!trained)
        return Fail(TW_ERR_ALLOC_CONFIG_READ);
    const int32_t status = Access(
        [&](CRioHal& hal) {
            return hal.ArePortsTrained(a.U16(0), a.U16(1), a.U8(2), a.U32(3), a.U8(4), count, trained.get());
        });
    if (status != 0)
        return Fail(status);
    const uint32_t examined = std::min<uint32_t>(a.U16(5), count);
    return Done(std::vector<bool>(trained.get(), trained.get() + examined));
}

AutomationResult CAutomation::IsPortTrained(const Args& a)
{
    bool trained = false;
    const int32_t status = Access(
        [&](CRioHal& hal)
        { return hal.IsPortTrained(a.U16(0), a.U16(1), a.U8(2), a.U32(3), a.U8(4), a.U8(5), trained); });
    return status != 0 ? Fail(status) : Done(trained);
}

AutomationResult CAutomation::RouteAddEntry(const Args& a)
{
    const int32_t status = Access(
        [&](CRioHal& hal)
        {
            return hal.RouteAddEntry(a.U16(0), a.U16(1), a.U8(2), a.U32(3), a.U8(4), a.U8(5), a.U16(6),
                                     a.U8(7), kPortRoute, kNoSpecial);
        });
    return status != 0 ? Fail(status) : Done(true);
}

AutomationResult CAutomation::SetResponseTimeout(const Args& a)
{
    // The caller's value goes into the CSR; the one it held comes back.
    uint32_t value = a.U32(3);
    const int32_t status =
        Access([&](CRioHal& hal) { return hal.SetResponseTimeout(a.U8(0), a.U32(1), a.U8(2), value); });
    return status != 0 ? Fail(status) : Done(value);
}

AutomationResult CAutomation::GetRoutingTable(const Args& a)
{
    CRoutingTable table;
    const int32_t status = Access(
        [&](CRioHal& hal)
        { return hal.GetRoutingTable(a.U16(0), a.U16(1), a.U8(2), a.U32(3), a.U8(4), a.U8(5), table); });
    if (status != 0)
        return Fail(status);
    std::vector<int16_t> pairs;
    if (!AllocateElements(pairs, 2u * static_cast<uint64_t>(table.GetRouteCount())))
        return Fail(TW_ERR_ALLOC);
    for (int i = 0; i < table.GetRouteCount(); ++i)
    {
        uint16_t destId = 0;
        uint8_t port = 0;
        int32_t type = 0;
        if (table.GetRoute(i, &destId, &port, &type) && type == static_cast<int32_t>(kPortRoute))
        {
            pairs[2 * size_t(i)] = static_cast<int16_t>(destId);
            pairs[2 * size_t(i) + 1] = static_cast<int16_t>(port);
        }
    }
    return Done(std::move(pairs));
}

AutomationResult CAutomation::PutRoutingTable(const Args& a)
{
    const uint64_t entries = a.U32(6);
    const std::vector<int16_t>& pairs = a.Halfwords(7);
    if (pairs.size() < 2 * entries)
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kNumEntries);
    CRoutingTable table;
    for (size_t i = 0; i < entries; ++i)
        table.SetRoute(static_cast<uint16_t>(pairs[2 * i]), static_cast<uint8_t>(pairs[2 * i + 1]),
                       kPortRoute, kNoSpecial, true);
    const int32_t status = Access(
        [&](CRioHal& hal) {
            return hal.PutRoutingTable(a.U16(0), a.U16(1), a.U8(2), a.U32(3), a.U8(4), a.U8(5), table,
                                       a.Bool(8));
        });
    return status != 0 ? Fail(status) : Done(true);
}

AutomationResult CAutomation::ClearPortErrors(const Args& a)
{
    uint32_t remaining = 0;
    const int32_t status = Access(
        [&](CRioHal& hal)
        { return hal.ClearPortErrors(a.U16(0), a.U16(1), a.U8(2), a.U32(3), a.U8(4), a.U8(5), remaining); });
    return status != 0 ? Fail(status) : Done(remaining);
}

AutomationResult CAutomation::SendLinkMaintRequest(const Args& a)
{
    uint8_t ackId = 0;
    uint8_t linkStatus = 0;
    const int32_t status = Access(
        [&](CRioHal& hal)
        {
            return hal.SendLinkMaintRequest(a.U16(0), a.U16(1), a.U8(2), a.U32(3), a.U8(4), a.U8(5), a.U32(6),
                                            &ackId, &linkStatus);
        });
    if (status != 0)
        return Fail(status);
    // The layout of a Link Maintenance Response CSR with its valid bit set.
    return Done(0x80000000u + (uint32_t{ackId} << 5) + linkStatus);
}

AutomationResult CAutomation::GetPortSpeedMHz(const Args& a)
{
    uint32_t mhz = 0;
    const int32_t status =
        Access([&](CRioHal& hal)
               { return hal.GetPortSpeedMHz(a.U16(0), a.U16(1), a.U8(2), a.U32(3), a.U8(4), a.U8(5), mhz); });
    return status != 0 ? Fail(status) : Done(mhz);
}
