#include "IDT_Gen2_PacketTraceDlgLogic.h"

#include "NetworkModel.h"
#include "PerfCounterRegistry.h"
#include "RioHal.h"
#include "StatusText.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <algorithm>

namespace
{
constexpr uint32_t kDeviceControl = 0xF2000C;
constexpr uint32_t kTraceOn = 0x8000, kDeviceControlKeep = 0xFFFEFFC1;
constexpr uint32_t kPortOps = 0xF40004, kPortStride = 0x100;
constexpr uint32_t kTraceBits = 0x1FE00; // bits 9-16: trace and filter of the four comparators
constexpr uint32_t kCountersOn = 1u << 26;
constexpr uint32_t kComparatorBase = 0xE40000, kComparatorStride = 0x28;
constexpr uint32_t kCounterBase = 0xF40020, kCounterBlock = 0x20;
constexpr uint32_t kPriority = 2;
constexpr const char* kConflictOnPlay =
    "A performance monitor is currently configured to monitor one or more of the same trace/filter counters. "
    " "
    "Trace/Filter must be paused for the performance monitor to function properly.  Do you want to Pause "
    "instead?";
constexpr const char* kConflictOnBox =
    "A performance monitor is currently configured to monitor this trace/filter counter.  Trace/Filter must "
    "be "
    "paused for the performance monitor to function properly.  Do you want to Pause?";

uint32_t PortOps(int32_t port)
{
    return kPortOps + kPortStride * static_cast<uint32_t>(port);
}
} // namespace

CIDT_Gen2_PacketTraceDlgLogic::CIDT_Gen2_PacketTraceDlgLogic(CRioHal& hal, CNetworkModel& model,
                                                             const bool& connected,
                                                             CPerfCounterRegistry& registry)
    : m_hal(hal), m_model(model), m_connected(connected), m_registry(registry)
{
    m_packet.SetFormat(8, 0);
    const uint8_t* image = nullptr;
    const uint8_t* mask = nullptr;
    uint32_t length = 0;
    if (m_packet.GetPacketImage(&image, &length, nullptr, nullptr, &mask))
        for (Comparator& c : m_comparators)
        {
            std::copy_n(image, std::min<uint32_t>(length, c.value.size()), c.value.begin());
            std::copy_n(mask, std::min<uint32_t>(length, c.mask.size()), c.mask.begin());
            c.length = length;
        }
}

CIDT_Gen2_PacketTraceDlgLogic::~CIDT_Gen2_PacketTraceDlgLogic()
{
    m_registry.ReleaseAllOf(this);
}

uint32_t CIDT_Gen2_PacketTraceDlgLogic::DeviceControlValue(uint32_t read, int32_t tracePort,
                                                           int32_t routingMode)
{
    return (read & kDeviceControlKeep) | kTraceOn | (static_cast<uint32_t>(tracePort) & 0x1F) << 1 |
           (static_cast<uint32_t>(routingMode) & 1) << 16;
}

uint32_t CIDT_Gen2_PacketTraceDlgLogic::CounterOffset(int32_t column)
{
    return kCounterBlock + 4 * static_cast<uint32_t>(column);
}

bool CIDT_Gen2_PacketTraceDlgLogic::Fail(const char* text, int32_t status) const
{
    if (status != 0)
        GetUserPrompt().MessageBox(StringPrintf("%s\n\n%s", text, StatusCodeToText(status).c_str()), kCaption,
                                   MB_OK | MB_ICONEXCLAMATION);
    return status != 0;
}

bool CIDT_Gen2_PacketTraceDlgLogic::Address(CCpsLaneTarget& target) const
{
    const CPEPrimitive* pe = m_model.ActivePEs.FindByID(m_pe);
    if (!pe || !CCpsLaneTarget::SetUp(m_hal, m_model, *pe, m_useRoutingTables, target))
        return false;
    if (!m_model.ActivePEs.GetConnectedHost())
    {
        GetUserPrompt().MessageBox("Unable to find connected PE.", kCaption, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void CIDT_Gen2_PacketTraceDlgLogic::SetTarget(int32_t pe, bool useRoutingTables)
{
    m_pe = pe;
    m_useRoutingTables = useRoutingTables;
    const CPEPrimitive* target = m_model.ActivePEs.FindByID(pe);
    const int32_t ports = target ? std::min(kPorts, target->NumLocalPorts) : 0;
    m_usable.fill(false);
    for (int32_t p = 0; p < ports; ++p)
        m_usable[p] = true;
    CCpsLaneTarget at(m_hal, 0, 0, 0, 0);
    if (!m_connected || !target || !CCpsLaneTarget::SetUp(m_hal, m_model, *target, useRoutingTables, at))
        return;
    // A switch that does not say which ports are trained keeps every port usable.
    std::array<bool, kPorts> trained{};
    for (int32_t p = 0; p < ports; ++p)
        if (m_hal.IsPortTrained(at.VendorID(), at.DeviceID(), 0, at.DestID(), at.HopCount(),
                                static_cast<uint8_t>(p), trained[p]) != 0)
            return;
    m_usable = trained;
}

std::vector<int32_t> CIDT_Gen2_PacketTraceDlgLogic::TracePorts()
{
    std::vector<int32_t> ports;
    for (int32_t p = 0; p < kPorts; ++p)
        if (m_usable[p])
            ports.push_back(p);
    if (ports.empty())
    {
        GetUserPrompt().MessageBox(kNoTrainedPorts, kCaption, MB_OK | MB_ICONEXCLAMATION);
        m_tracePort = -1;
        return ports;
    }
    if (std::find(ports.begin(), ports.end(), m_tracePort) == ports.end())
        m_tracePort = ports.front();
    return ports;
}

void CIDT_Gen2_PacketTraceDlgLogic::SelectTracePort(int32_t port)
{
    m_tracePort = port;
    if (m_state == RunState::Stopped)
        return;
    CCpsLaneTarget target(m_hal, 0, 0, 0, 0);
    uint32_t value = 0;
    // Failures are left alone here: the next Play programs the port again.
    if (Address(target) && target.Read(kDeviceControl, value) == 0)
        target.Write(kDeviceControl, (value & ~0x3Eu) | (static_cast<uint32_t>(port) & 0x1F) << 1);
}

bool CIDT_Gen2_PacketTraceDlgLogic::BoxEnabled(int32_t column, int32_t port) const
{
    if (!Usable(port))
        return false;
    return column == kPortWriteColumn || m_comparators.at(column % kComparators).enabled;
}

bool CIDT_Gen2_PacketTraceDlgLogic::CounterEnabled(int32_t column, int32_t port) const
{
    return Usable(port) && column < kCounterColumns && m_comparators.at(column % kComparators).enabled &&
           Box(column, port);
}

bool CIDT_Gen2_PacketTraceDlgLogic::AnyBox(int32_t port) const
{
    for (int32_t c = 0; c < kCounterColumns; ++c)
        if (m_boxes[c][port])
            return true;
    return false;
}

bool CIDT_Gen2_PacketTraceDlgLogic::Reserve(int32_t column, int32_t port)
{
    return m_registry.Reserve({m_pe, static_cast<uint32_t>(port), CounterOffset(column), this});
}

void CIDT_Gen2_PacketTraceDlgLogic::Release(int32_t column, int32_t port)
{
    m_registry.Release({m_pe, static_cast<uint32_t>(port), CounterOffset(column), this});
}

void CIDT_Gen2_PacketTraceDlgLogic::ClickBox(int32_t column, int32_t port, bool checked)
{
    m_boxes.at(column).at(port) = checked;
    if (checked && m_state == RunState::Running &&
        m_registry.IsHeldByOther({m_pe, static_cast<uint32_t>(port), CounterOffset(column), this}) &&
        GetUserPrompt().MessageBox(kConflictOnBox, kWarningCaption, MB_YESNO | MB_ICONEXCLAMATION) == IDYES)
        Pause();
    if (checked && m_state == RunState::Running)
        Reserve(column, port);
    if (!checked)
        Release(column, port);
    if (m_state != RunState::Stopped)
        ApplyComparator(column % kComparators);
}

void CIDT_Gen2_PacketTraceDlgLogic::SetComparatorEnabled(int32_t k, bool enabled)
{
    m_comparators.at(k).enabled = enabled;
}

std::array<uint32_t, 10> CIDT_Gen2_PacketTraceDlgLogic::Words(int32_t k) const
{
    std::array<uint32_t, 10> words{};
    const Comparator& c = m_comparators.at(k);
    if (!c.enabled)
        return words;
    for (int32_t i = 0; i < kComparedBytes; ++i)
    {
        words[i / 4] = words[i / 4] << 8 | c.value[i];
        words[5 + i / 4] = words[5 + i / 4] << 8 | c.mask[i];
    }
    return words;
}

uint32_t CIDT_Gen2_PacketTraceDlgLogic::PortBits(int32_t port) const
{
    uint32_t bits = 0;
    for (int32_t k = 0; k < kComparators; ++k)
    {
        if (!m_comparators[k].enabled)
            continue;
        if (m_boxes[k][port])
            bits |= 1u << (9 + k);
        if (m_boxes[kComparators + k][port])
            bits |= 1u << (13 + k);
    }
    return bits;
}

bool CIDT_Gen2_PacketTraceDlgLogic::ApplyComparator(int32_t k)
{
    CCpsLaneTarget target(m_hal, 0, 0, 0, 0);
    if (!Address(target))
        return false;
    const std::array<uint32_t, 10> words = Words(k);
    const uint32_t own = (1u << (9 + k)) | (1u << (13 + k));
    for (int32_t p = 0; p < kPorts; ++p)
    {
        if (!m_usable[p])
            continue;
        uint32_t ops = 0;
        if (Fail("Unable to read Port Operations Register.", target.Read(PortOps(p), ops)) ||
            Fail("Unable to write Port Operations Register.", target.Write(PortOps(p), ops & ~own)))
            return false;
        const uint32_t base =
            kComparatorBase + kPortStride * static_cast<uint32_t>(p) + kComparatorStride * k;
        if (AnyBox(p) && Fail("Unable to write Trace Comparison and Mask Registers.",
                              m_hal.MaintWrite(0, target.DestID(), target.HopCount(), base, words.data(), 10,
                                               4, kPriority)))
            return false;
        if (Fail("Unable to write Port Operations Register.",
                 target.Write(PortOps(p), (ops & ~own) | (PortBits(p) & own))))
            return false;
    }
    return true;
}

bool CIDT_Gen2_PacketTraceDlgLogic::ReserveAll()
{
    bool held = false;
    for (int32_t p = 0; p < kPorts; ++p)
        for (int32_t c = 0; c < kCounterColumns; ++c)
            if (m_usable[p] && m_boxes[c][p])
                held = Reserve(c, p) || held;
    return held;
}

bool CIDT_Gen2_PacketTraceDlgLogic::Program(const CCpsLaneTarget& target)
{
    uint32_t deviceControl = 0;
    if (Fail("Unable to read Device Control Register.", target.Read(kDeviceControl, deviceControl)))
        return false;
    std::array<uint32_t, 40> words{};
    for (int32_t k = 0; k < kComparators; ++k)
        std::copy_n(Words(k).begin(), 10, words.begin() + 10 * k);
    for (int32_t p = 0; p < kPorts; ++p)
    {
        if (!m_usable[p])
            continue;
        uint32_t ops = 0;
        if (Fail("Unable to read Port Operations Register.", target.Read(PortOps(p), ops)))
            return false;
        // Only the trace and filter bits are this tool's; the port's other settings stay.
        if (Fail("Unable to write Port Operations Register.", target.Write(PortOps(p), ops & ~kTraceBits)))
            return false;
        if (AnyBox(p) && Fail("Unable to write Trace Comparison and Mask Registers.",
                              m_hal.MaintWrite(0, target.DestID(), target.HopCount(),
                                               kComparatorBase + kPortStride * static_cast<uint32_t>(p),
                                               words.data(), 40, 4, kPriority)))
            return false;
        if (Fail("Unable to write Port Operations Register.",
                 target.Write(PortOps(p), (ops & ~kTraceBits) | PortBits(p) | kCountersOn)))
            return false;
    }
    return !Fail("Unable to write Device Control Register.",
                 target.Write(kDeviceControl, DeviceControlValue(deviceControl, m_tracePort, routingMode)));
}

void CIDT_Gen2_PacketTraceDlgLogic::Play()
{
    if (!m_connected)
    {
        GetUserPrompt().Beep(MB_OK);
        m_state = RunState::Stopped;
        return;
    }
    const bool pause = ReserveAll() && GetUserPrompt().MessageBox(kConflictOnPlay, kWarningCaption,
                                                                  MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    if (m_state == RunState::Stopped)
    {
        CCpsLaneTarget target(m_hal, 0, 0, 0, 0);
        if (!Address(target) || !Program(target))
            return;
    }
    m_state = pause ? RunState::Paused : RunState::Running;
}

void CIDT_Gen2_PacketTraceDlgLogic::Pause()
{
    if (m_state == RunState::Running)
        m_state = RunState::Paused;
    else if (m_state == RunState::Stopped)
        GetUserPrompt().Beep(MB_OK);
}

void CIDT_Gen2_PacketTraceDlgLogic::Stop()
{
    if (m_state == RunState::Stopped)
        return;
    CCpsLaneTarget target(m_hal, 0, 0, 0, 0);
    uint32_t value = 0;
    if (!Address(target) ||
        Fail("Unable to read Device Control Register.", target.Read(kDeviceControl, value)) ||
        Fail("Unable to write Device Control Register.", target.Write(kDeviceControl, value & ~kTraceOn)))
        return;
    m_state = RunState::Stopped;
}

void CIDT_Gen2_PacketTraceDlgLogic::Close()
{
    if (m_state != RunState::Stopped && m_connected)
        Stop();
    m_state = RunState::Stopped;
    m_registry.ReleaseAllOf(this);
}

bool CIDT_Gen2_PacketTraceDlgLogic::Tick()
{
    if (m_state != RunState::Running)
        return true;
    CCpsLaneTarget target(m_hal, 0, 0, 0, 0);
    const CPEPrimitive* pe = m_model.ActivePEs.FindByID(m_pe);
    if (!pe || !CCpsLaneTarget::SetUp(m_hal, m_model, *pe, m_useRoutingTables, target))
        return false;
    for (int32_t p = 0; p < kPorts; ++p)
    {
        if (!m_usable[p])
            continue;
        std::array<uint32_t, kCounterColumns> counts{};
        if (m_hal.MaintRead(0, target.DestID(), target.HopCount(),
                            kCounterBase + kPortStride * static_cast<uint32_t>(p), counts.data(),
                            kCounterColumns, 4, kPriority) != 0)
        {
            GetUserPrompt().Beep(MB_OK);
            return false;
        }
        for (int32_t c = 0; c < kCounterColumns; ++c)
            if (CounterEnabled(c, p))
                m_totals[c][p] += counts[c];
    }
    return true;
}

void CIDT_Gen2_PacketTraceDlgLogic::ResetPort(int32_t port)
{
    for (auto& column : m_totals)
        column.at(port) = 0;
}

void CIDT_Gen2_PacketTraceDlgLogic::ResetColumn(int32_t column)
{
    m_totals.at(column).fill(0);
}

void CIDT_Gen2_PacketTraceDlgLogic::ResetAll()
{
    for (auto& column : m_totals)
        column.fill(0);
}

void CIDT_Gen2_PacketTraceDlgLogic::SelectComparator(int32_t k)
{
    m_current = k;
    const Comparator& c = m_comparators.at(k);
    if (c.enabled && c.length > 0)
        m_packet.LoadImage(c.value.data(), c.length, std::nullopt, c.mask.data());
}

void CIDT_Gen2_PacketTraceDlgLogic::StoreFromPacket()
{
    Comparator& c = m_comparators.at(m_current);
    const uint8_t* image = nullptr;
    const uint8_t* mask = nullptr;
    uint32_t length = 0;
    if (!m_packet.GetPacketImage(&image, &length, nullptr, nullptr, &mask))
        return;
    length = std::min<uint32_t>(length, static_cast<uint32_t>(c.value.size()));
    c.value.fill(0);
    c.mask.fill(0);
    std::copy_n(image, length, c.value.begin());
    std::copy_n(mask, length, c.mask.begin());
    c.length = length;
    if (m_state != RunState::Stopped)
        c.pending = true;
}

void CIDT_Gen2_PacketTraceDlgLogic::PacketChanged()
{
    StoreFromPacket();
}

void CIDT_Gen2_PacketTraceDlgLogic::SetCompared(const std::array<uint8_t, kComparedBytes>& value,
                                                const std::array<uint8_t, kComparedBytes>& mask)
{
    Comparator& c = m_comparators.at(m_current);
    std::copy(value.begin(), value.end(), c.value.begin());
    std::copy(mask.begin(), mask.end(), c.mask.begin());
    c.length = std::max<uint32_t>(c.length, kComparedBytes);
    m_packet.LoadImage(c.value.data(), c.length, std::nullopt, c.mask.data());
    if (m_state != RunState::Stopped)
        c.pending = true;
}

void CIDT_Gen2_PacketTraceDlgLogic::SetData(const std::vector<uint8_t>& bytes, bool mask)
{
    std::vector<uint8_t> value, oldMask;
    m_packet.GetData(value, &oldMask);
    // The other half keeps what it holds, cut or zero-filled to the new length.
    value.resize(bytes.size());
    oldMask.resize(bytes.size());
    m_packet.SetData(mask ? value.data() : bytes.data(), static_cast<uint32_t>(bytes.size()),
                     mask ? bytes.data() : oldMask.data());
    StoreFromPacket();
}

bool CIDT_Gen2_PacketTraceDlgLogic::UpdatePending() const
{
    return std::any_of(m_comparators.begin(), m_comparators.end(),
                       [](const Comparator& c) { return c.pending; });
}

void CIDT_Gen2_PacketTraceDlgLogic::UpdateTarget()
{
    for (int32_t k = 0; k < kComparators; ++k)
        if (m_comparators[k].pending && ApplyComparator(k))
            m_comparators[k].pending = false;
}
