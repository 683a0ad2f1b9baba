// RapidIO data, messages and doorbells, probe memory, flash and settings block of the automation object.
#include "Automation.h"

#include "AutomationAccess.h"
#include "AutomationRecords.h"
#include "AutomationTexts.h"

#include <cstring>

namespace
{
constexpr uint32_t kNread = 3;
constexpr uint32_t kFetch = 1;
constexpr uint32_t kDiscard = 2;
constexpr uint32_t kMaxPacketBytes = 256;

bool ValidPriority(uint32_t priority)
{
    return priority <= 2;
}

bool ValidWordSize(uint32_t size)
{
    return size == 1 || size == 2 || size == 4;
}

// The probe memory elements of one word size as the array type that carries them.
template <typename T>
AutomationValue Elements(const std::vector<uint8_t>& bytes)
{
    std::vector<T> elements(bytes.size() / sizeof(T));
    std::memcpy(elements.data(), bytes.data(), elements.size() * sizeof(T));
    return elements;
}
} // namespace

AutomationResult CAutomation::DataRead(const Args& a)
{
    if (!ValidPriority(a.U32(5)))
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kPriority);
    if (a.U32(4) != kNread)
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kReadXferType);
    std::vector<uint8_t> bytes;
    if (!AllocateElements(bytes, a.U32(6)))
        return Fail(TW_ERR_ALLOC);
    const int32_t status = Access(
        [&](CRioHal& hal) {
            return hal.DataRead(a.U8(0), a.U32(1), a.U32(2), a.U32(3), a.U32(4), a.U32(5), bytes.data(),
                                a.U32(6));
        });
    return status != 0 ? Fail(status) : Done(std::move(bytes));
}

AutomationResult CAutomation::DataWrite(const Args& a)
{
    if (a.Bytes(6).size() < a.U32(7))
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kByteCount);
    if (!ValidPriority(a.U32(5)))
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kPriority);
    if (a.U32(4) > 2)
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kWriteXferType);
    const int32_t status = Access(
        [&](CRioHal& hal)
        {
            return hal.DataWrite(a.U8(0), a.U32(1), a.U32(2), a.U32(3), a.U32(4), a.U32(5), a.Bytes(6).data(),
                                 a.U32(7));
        });
    return status != 0 ? Fail(status) : Done(true);
}

AutomationResult CAutomation::MessageSend(const Args& a)
{
    const bool multiPacket = a.Bool(3);
    const uint32_t packet = a.U32(6);
    const uint64_t total = a.U32(7);
    if (total % 8 != 0)
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kTotalMultiple);
    if (!multiPacket && total > kMaxPacketBytes)
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kTotalMax);
    if (multiPacket)
    {
        if (packet == 0 || packet > kMaxPacketBytes)
            return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kPacketRange);
        if (packet % 8 != 0)
            return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kPacketMultiple);
        if (total > 16u * uint64_t{packet})
            return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kTotalVsPacket);
    }
    if (!ValidPriority(a.U32(2)))
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kPriority);
    if (a.Bytes(5).size() < total)
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kTotalByteCount);
    const int32_t status = Access(
        [&](CRioHal& hal)
        {
            return hal.MessageSend(a.U8(0), a.U32(1), a.U32(2), multiPacket, a.U32(4), a.Bytes(5).data(),
                                   packet, static_cast<uint32_t>(total));
        });
    return status != 0 ? Fail(status) : Done(true);
}

AutomationResult CAutomation::MessageGet(const Args& a)
{
    std::vector<uint8_t> buffer;
    if (!AllocateElements(buffer, kMessageBufferSize))
        return Fail(TW_ERR_ALLOC);
    MessageGetReply info;
    const int32_t status = Access(
        [&](CRioHal& hal) {
            return hal.MessageGet(static_cast<uint32_t>(a.I32(0)), kFetch, info, buffer.data(),
                                  kMessageBufferSize);
        });
    if (status != 0)
        return Fail(status);
    // The probe's word for the size is not trusted beyond the buffer.
    if (info.size > kMessageBufferSize)
        return Fail(TW_ERR_MESSAGE_SIZE);
    AutomationRecords& records = AutomationRecords::Shared();
    records.messageOverflow = info.overflow;
    records.messageLargeIds = info.largeIds;
    records.messageSize = info.size;
    records.messageMailbox = info.mailbox;
    records.messagePriority = info.priority;
    records.messageSourceId = info.sourceId;
    return Done(std::move(buffer));
}

AutomationResult CAutomation::MessageFlush(const Args& a)
{
    MessageGetReply info;
    uint8_t none = 0;
    const int32_t status =
        Access([&](CRioHal& hal)
               { return hal.MessageGet(static_cast<uint32_t>(a.I32(0)), kDiscard, info, &none, 0); });
    return status != 0 ? Fail(status) : Done(true);
}

AutomationResult CAutomation::MessageGetLastSize(const Args&)
{
    return Done(AutomationRecords::Shared().messageSize);
}

AutomationResult CAutomation::MessageGetLastTT(const Args&)
{
    return Done(AutomationRecords::Shared().messageLargeIds != 0);
}

AutomationResult CAutomation::MessageGetLastOverflow(const Args&)
{
    return Done(AutomationRecords::Shared().messageOverflow != 0);
}

AutomationResult CAutomation::MessageGetLastSourceID(const Args&)
{
    return Done(AutomationRecords::Shared().messageSourceId);
}

AutomationResult CAutomation::MessageGetLastPriority(const Args&)
{
    const uint32_t priority = AutomationRecords::Shared().messagePriority;
    return Done(ValidPriority(priority) ? priority : 0u);
}

AutomationResult CAutomation::MessageGetLastMailboxNum(const Args&)
{
    return Done(AutomationRecords::Shared().messageMailbox);
}

AutomationResult CAutomation::DoorbellSend(const Args& a)
{
    if (!ValidPriority(a.U32(2)))
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kPriority);
    const int32_t status =
        Access([&](CRioHal& hal) { return hal.DoorbellSend(a.U8(0), a.U32(1), a.U32(2), a.U16(3)); });
    return status != 0 ? Fail(status) : Done(true);
}

AutomationResult CAutomation::DoorbellGet(const Args& a)
{
    DoorbellGetReply info;
    const int32_t status =
        Access([&](CRioHal& hal) { return hal.DoorbellGet(static_cast<uint32_t>(a.I32(0)), kFetch, info); });
    if (status != 0)
        return Fail(status);
    AutomationRecords::Shared().doorbellOverflow = info.overflow;
    return Done(uint32_t{info.info});
}

AutomationResult CAutomation::DoorbellFlush(const Args& a)
{
    DoorbellGetReply info;
    const int32_t status = Access(
        [&](CRioHal& hal) { return hal.DoorbellGet(static_cast<uint32_t>(a.I32(0)), kDiscard, info); });
    return status != 0 ? Fail(status) : Done(true);
}

AutomationResult CAutomation::DoorbellGetLastOverflow(const Args&)
{
    return Done(AutomationRecords::Shared().doorbellOverflow != 0);
}

AutomationResult CAutomation::MemoryRead(const Args& a)
{
    const uint32_t size = a.U32(3);
    if (!ValidWordSize(size))
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kReadWordSize);
    std::vector<uint8_t> bytes;
    if (!AllocateElements(bytes, uint64_t{a.U32(2)} * size))
        return Fail(TW_ERR_ALLOC);
    const int32_t status = Access(
        [&](CRioHal& hal) { return hal.MemoryRead(a.U32(0), a.U32(1), a.U32(2), size, bytes.data()); });
    if (status != 0)
        return Fail(status);
    if (size == 1)
        return Done(std::move(bytes));
    return Done(size == 2 ? Elements<int16_t>(bytes) : Elements<int32_t>(bytes));
}

AutomationResult CAutomation::MemoryWrite(const Args& a)
{
    const uint32_t size = a.U32(3);
    const uint32_t count = a.U32(2);
    if (!ValidWordSize(size))
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kWriteWordSize);
    const AutomationValue& data = a.At(4);
    std::vector<uint8_t> bytes;
    size_t given = 0;
    if (size == 1)
    {
        const auto* elements = std::get_if<std::vector<uint8_t>>(&data);
        if (!elements)
            return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kTypeI1);
        given = elements->size();
        bytes.assign(elements->begin(),
                     elements->begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(given, count)));
    }
    else if (size == 2)
    {
        const auto* elements = std::get_if<std::vector<int16_t>>(&data);
        if (!elements)
            return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kTypeI2);
        given = elements->size();
        bytes.resize(std::min<size_t>(given, count) * 2);
        std::memcpy(bytes.data(), elements->data(), bytes.size());
    }
    else
    {
        const auto* elements = std::get_if<std::vector<int32_t>>(&data);
        if (!elements)
            return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kTypeI4);
        given = elements->size();
        bytes.resize(std::min<size_t>(given, count) * 4);
        std::memcpy(bytes.data(), elements->data(), bytes.size());
    }
    if (given < count)
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kWordCount);
    const int32_t status =
        Access([&](CRioHal& hal) { return hal.MemoryWrite(a.U32(0), a.U32(1), count, size, bytes.data()); });
    return status != 0 ? Fail(status) : Done(true);
}

AutomationResult CAutomation::FlashRead(const Args& a)
{
    std::vector<uint8_t> bytes;
    if (!AllocateElements(bytes, a.U32(2)))
        return Fail(TW_ERR_ALLOC);
    const int32_t status =
        Access([&](CRioHal& hal) { return hal.FlashRead(a.U32(0), a.U32(1), bytes.data(), a.U32(2)); });
    return status != 0 ? Fail(status) : Done(std::move(bytes));
}

AutomationResult CAutomation::FlashWrite(const Args& a)
{
    if (a.Bytes(3).size() < a.U32(2))
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kByteCount);
    const int32_t status =
        Access([&](CRioHal& hal) { return hal.FlashWrite(a.U32(0), a.U32(1), a.Bytes(3).data(), a.U32(2)); });
    return status != 0 ? Fail(status) : Done(true);
}

AutomationResult CAutomation::GetOstrel(const Args& a)
{
    if (a.U32(0) < CRioHal::kProbeSettingsSize)
        return Fail(TW_ERR_ALLOC);
    std::vector<uint8_t> bytes;
    if (!AllocateElements(bytes, a.U32(0)))
        return Fail(TW_ERR_ALLOC);
    const int32_t status = Access([&](CRioHal& hal) { return hal.GetProbeSettings(bytes.data()); });
    return status != 0 ? Fail(status) : Done(std::move(bytes));
}

AutomationResult CAutomation::SetOstrel(const Args& a)
{
    if (a.U32(0) < CRioHal::kProbeSettingsSize)
        return Fail(TW_ERR_ALLOC);
    if (a.Bytes(1).size() < a.U32(0))
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kByteCount);
    const int32_t status = Access([&](CRioHal& hal) { return hal.SetProbeSettings(a.Bytes(1).data()); });
    return status != 0 ? Fail(status) : Done(true);
}
