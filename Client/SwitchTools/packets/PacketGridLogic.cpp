#include "PacketGridLogic.h"

#include "NumberNotation.h"
#include "RIOPacketField.h"
#include "StringPrintf.h"

#include <algorithm>

namespace
{
constexpr int32_t kAddressBytes = 9;

// Up to 32 bits as "%0*Xh" with (width + 3) / 4 digits; the suffix tells hexadecimal from decimal.
std::string HexText(uint32_t value, int32_t width)
{
    return StringPrintf("%0*Xh", std::max(1, (width + 3) / 4), value);
}

// The Address field's bytes, least significant first, as one hexadecimal number.
std::string AddressText(const uint8_t* bytes, uint32_t count)
{
    CUInt128 value;
    for (uint32_t i = std::min<uint32_t>(count, kAddressBytes); i-- > 0;)
        value = (value << 8) | CUInt128(bytes[i]);
    const uint64_t high = (value >> 64).Low64(), low = value.Low64();
    if (high != 0)
        return StringPrintf("%llX%016llXh", static_cast<unsigned long long>(high),
                            static_cast<unsigned long long>(low));
    return StringPrintf("%llXh", static_cast<unsigned long long>(low));
}

bool ParseWide(const std::string& text, uint8_t (&bytes)[kAddressBytes])
{
    CUInt128 value;
    if (!ParseUInt128Entry(text, &value, false, 16))
        return false;
    for (uint8_t& byte : bytes)
    {
        byte = static_cast<uint8_t>(value.Low64());
        value = value >> 8;
    }
    return true;
}
} // namespace

std::string CPacketGridLogic::Heading(const CRIOPacketField& field)
{
    if (field.IsInPacket() && field.GetWidth() > 0)
        return StringPrintf("%s\n[%d]", field.GetLabel().c_str(), field.GetWidth());
    return field.GetLabel();
}

std::string CPacketGridLogic::TraceHeading(const CRIOPacketField& field, int32_t bitOffset)
{
    if (!field.IsInPacket() || field.GetWidth() == 0)
        return field.GetLabel();
    const int32_t end = bitOffset + field.GetWidth();
    if (end <= kComparedBits)
        return Heading(field);
    const int32_t compared = std::max(0, kComparedBits - bitOffset);
    return StringPrintf("%s\n[%d(%d)]", field.GetLabel().c_str(), field.GetWidth(), compared);
}

bool CPacketGridLogic::Excluded(const CRIOPacketField& field, int32_t bitOffset)
{
    return field.IsInPacket() && bitOffset >= kComparedBits;
}

bool CPacketGridLogic::IsDataCell(const CRIOPacketField& field)
{
    return (field.GetId() == kFieldData || field.GetId() == kFieldData2) && field.GetWidth() > 32;
}

std::string CPacketGridLogic::ValueText(const CRIOPacketField& field)
{
    if (IsDataCell(field))
        return "See below";
    uint32_t count = 0;
    if (field.GetId() == kFieldAddress)
        return AddressText(field.GetValueBytes(&count), field.GetCapacity());
    return HexText(field.GetValue(), field.GetWidth());
}

std::string CPacketGridLogic::MaskText(const CRIOPacketField& field)
{
    if (IsDataCell(field))
        return "See below";
    if (field.GetId() == kFieldAddress)
        return AddressText(field.GetMaskBytes(), field.GetCapacity());
    return HexText(field.GetMask(), field.GetWidth());
}

bool CPacketGridLogic::SetText(CRIOPacketField& field, const std::string& text, bool mask)
{
    if (IsDataCell(field))
        return false;
    if (field.GetWidth() > 32)
    {
        uint8_t bytes[kAddressBytes] = {};
        return ParseWide(text, bytes) &&
               (mask ? field.SetMaskBytes(bytes, kAddressBytes) : field.SetValueBytes(bytes, kAddressBytes));
    }
    uint32_t number = 0;
    if (!ParseDwordEntry(text, &number, false, 16))
        return false;
    mask ? field.SetMask(number) : field.SetValue(number);
    return true;
}
