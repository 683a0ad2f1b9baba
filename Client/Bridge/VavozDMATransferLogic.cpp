#include "VavozDMATransferLogic.h"

#include "BridgeRange.h"
#include "NumberNotation.h"
#include "RioHal.h"
#include "SettingsStore.h"
#include "StringPrintf.h"
#include "UInt128.h"

#include <algorithm>

namespace
{
constexpr const char* kSection = "Preferences";
constexpr const char* kOverflow =
    "Selected destination offset and number of bytes to read would cause overflow.";
constexpr const char* kRangeSuffix = "  Must be in the range 0..3_FFFF_FFFF_FFFF_FFFFh.";

uint32_t Setting(const char* name, uint32_t fallback)
{
    return ReadRegDword(kSection, name, fallback, HIVE_USER);
}

void Store(const char* name, uint32_t value)
{
    WriteRegDword(kSection, name, value, HIVE_USER);
}

// The stored keys of one direction.
struct Direction
{
    const char* offset;
    const char* high;
    const char* middle;
    const char* low;
    const char* count;
};
constexpr Direction kWriteKeys{"VAVOZ_DMA_XFER_BUFFER_WRITE_OFFSET", "VAVOZ_DMA_XFER_RAPIDIO_WRITE_ADDRESS_H",
                               "VAVOZ_DMA_XFER_RAPIDIO_WRITE_ADDRESS_M",
                               "VAVOZ_DMA_XFER_RAPIDIO_WRITE_ADDRESS_L", "VAVOZ_DMA_XFER_WRITE_NUMBYTES"};
constexpr Direction kReadKeys{"VAVOZ_DMA_XFER_BUFFER_READ_OFFSET", "VAVOZ_DMA_XFER_RAPIDIO_READ_ADDRESS_H",
                              "VAVOZ_DMA_XFER_RAPIDIO_READ_ADDRESS_M",
                              "VAVOZ_DMA_XFER_RAPIDIO_READ_ADDRESS_L", "VAVOZ_DMA_XFER_READ_NUMBYTES"};

CVavozDMATransferLogic::Result Refuse(std::string message, CVavozDMATransferLogic::Field field)
{
    return {false, std::move(message), field};
}
} // namespace

CVavozDMATransferLogic::CVavozDMATransferLogic(CRioHal& hal, const CNetworkModel& model, Flag connected,
                                               Flag useRoutingTables)
    : CBridgeTarget(hal, model, std::move(connected), std::move(useRoutingTables))
{
    const uint32_t size = std::clamp(Setting("VAVOZ_DMA_XFER_BUFFER_SIZE", kDefaultBufferSize),
                                     kSmallestBufferSize, kLargestBufferSize);
    m_write.assign(size, 0);
    m_read.assign(size, 0);
    m_marks.assign(size, 0);
    Priority = static_cast<int>(std::min<uint32_t>(Setting("VAVOZ_DMA_XFER_RAPIDIO_PRIORITY", 0), 2));
    Crf = StringPrintf("%u", Setting("VAVOZ_DMA_XFER_RAPIDIO_CRF", 0));
    DestId = FormatHexDwordGrouped(Setting("VAVOZ_DMA_XFER_RAPIDIO_DESTID", 0));
    // NREAD unless the user last ran another type.
    SetType(static_cast<int>(std::min<uint32_t>(Setting("VAVOZ_DMA_XFER_RAPIDIO_TRANSACTION", 0), 3)));
}

std::string CVavozDMATransferLogic::Title() const
{
    return StringPrintf("DMA Transfer - Node %d", Node());
}

RioWriteKind CVavozDMATransferLogic::WriteKind(int type)
{
    switch (type)
    {
    case 1:
        return RioWriteKind::NwriteRLast;
    case 3:
        return RioWriteKind::NwriteR;
    default:
        return RioWriteKind::Nwrite;
    }
}

void CVavozDMATransferLogic::SetType(int type)
{
    m_type = std::clamp(type, 0, 3);
    const Direction& keys = IsRead(m_type) ? kReadKeys : kWriteKeys;
    CUInt128 address(Setting(keys.low, 0), Setting(keys.middle, 0), Setting(keys.high, 0) & 3, 0);
    const std::string addressText = FormatHexUInt128Grouped(address);
    const std::string offsetText = FormatHexDwordGrouped(Setting(keys.offset, 0));
    NumBytes = FormatHexDwordGrouped(Setting(keys.count, 0x1000));
    Source = IsRead(m_type) ? addressText : offsetText;
    Destination = IsRead(m_type) ? offsetText : addressText;
}

CVavozDMATransferLogic::Result CVavozDMATransferLogic::CheckCommon(Request& request) const
{
    if (!ParseDwordEntry(Crf, &request.crf, false) || request.crf > 1)
        return Refuse("Invalid CRF value.  Must be 0 or 1.", Field::Crf);
    if (request.crf != 0)
        return Refuse(kCrfText, Field::Crf);
    const bool large = LargeIds();
    if (!ParseDwordEntry(DestId, &request.destId, false) || request.destId > (large ? 0xFFFFu : 0xFFu))
        return Refuse(large ? "Invalid DestID value.  Must be 0..FFFFh."
                            : "Invalid DestID value.  Must be 0..FFh.",
                      Field::DestId);
    if (!ParseDwordEntry(NumBytes, &request.count, false))
        return Refuse("Invalid NumBytes value.", Field::NumBytes);
    if (request.count == 0)
        return Refuse("Invalid NumBytes value.  Must be at least 1.", Field::NumBytes);
    return {};
}

CVavozDMATransferLogic::Result CVavozDMATransferLogic::CheckAddress(const std::string& text,
                                                                    const char* invalid, Field field,
                                                                    Request& request) const
{
    CUInt128 address;
    if (!ParseUInt128Entry(text, &address, false))
        return Refuse(invalid, field);
    if (address.Word(3) != 0 || address.Word(2) > 3)
        return Refuse(std::string(invalid) + kRangeSuffix, field);
    request.extAddress = address.Word(2);
    request.addressHigh = address.Word(1);
    request.addressLow = address.Word(0);
    return {};
}

CVavozDMATransferLogic::Result CVavozDMATransferLogic::CheckOffset(const std::string& text,
                                                                   const char* invalid, Field field,
                                                                   Request& request) const
{
    if (!ParseDwordEntry(text, &request.offset, false))
        return Refuse(invalid, field);
    if (!CBridgeRange::Fits(request.offset, request.count, m_write.size()))
        return Refuse(kOverflow, field);
    return {};
}

void CVavozDMATransferLogic::Store(const Request& request) const
{
    const Direction& keys = IsRead(m_type) ? kReadKeys : kWriteKeys;
    ::Store(keys.offset, request.offset);
    ::Store(keys.high, request.extAddress);
    ::Store(keys.middle, request.addressHigh);
    ::Store(keys.low, request.addressLow);
    ::Store(keys.count, request.count);
    ::Store("VAVOZ_DMA_XFER_RAPIDIO_TRANSACTION", static_cast<uint32_t>(m_type));
    ::Store("VAVOZ_DMA_XFER_RAPIDIO_PRIORITY", static_cast<uint32_t>(Priority));
    ::Store("VAVOZ_DMA_XFER_RAPIDIO_CRF", request.crf);
    ::Store("VAVOZ_DMA_XFER_RAPIDIO_DESTID", request.destId);
}

CVavozDMATransferLogic::Result CVavozDMATransferLogic::Execute()
{
    Request request;
    Result result = CheckCommon(request);
    if (result.ok)
        result = IsRead(m_type) ? CheckAddress(Source, "Invalid SRIO Address value.", Field::Source, request)
                                : CheckOffset(Source, "Invalid Source Offset value.", Field::Source, request);
    if (result.ok)
        result = IsRead(m_type) ? CheckOffset(Destination, "Invalid Destination Offset value.",
                                              Field::Destination, request)
                                : CheckAddress(Destination, "Invalid Destination RIO Address value.",
                                               Field::Destination, request);
    if (!result.ok)
        return result;
    if (!Address())
        return {false, {}, Field::None};
    Store(request);
    const uint32_t priority = static_cast<uint32_t>(std::clamp(Priority, 0, 2));
    const int32_t status =
        IsRead(m_type) ? Hal().DataRead66(request.destId, priority, request.extAddress, request.addressHigh,
                                          request.addressLow, m_read.data() + request.offset, request.count)
                       : Hal().DataWrite66(static_cast<uint32_t>(WriteKind(m_type)), request.destId, priority,
                                           request.extAddress, request.addressHigh, request.addressLow,
                                           m_write.data() + request.offset, request.count);
    if (status != 0)
        return Refuse("Transaction failed.", Field::None);
    return {};
}

CVavozDMATransferLogic::Result CVavozDMATransferLogic::Compare(const std::string& startText,
                                                               const std::string& countText)
{
    uint32_t start = 0;
    uint32_t count = 0;
    if (!ParseDwordEntry(startText, &start, false))
        return Refuse("Invalid start compare offset.", Field::CompareStart);
    if (start >= m_write.size())
        return Refuse("Start compare offset too large.", Field::CompareStart);
    if (!ParseDwordEntry(countText, &count, false))
        return Refuse("Invalid number of bytes to compare.", Field::CompareCount);
    if (!CBridgeRange::Fits(start, count, m_write.size()))
        return Refuse("Selected start compare offset and number of bytes to compare would cause overflow.",
                      Field::CompareCount);
    std::fill(m_marks.begin(), m_marks.end(), 0);
    for (uint32_t i = start; i < start + count; ++i)
        m_marks[i] = m_write[i] != m_read[i] ? 1 : 0;
    return {};
}
