#include "RIOPacket.h"

#include "RIOBitCursor.h"
#include "RIOPacketFieldACKID.h"
#include "RIOPacketFieldADDR.h"
#include "RIOPacketFieldADDRESS.h"
#include "RIOPacketFieldCONFIGOFFSET.h"
#include "RIOPacketFieldCRC.h"
#include "RIOPacketFieldCRF.h"
#include "RIOPacketFieldDATA.h"
#include "RIOPacketFieldDATA2.h"
#include "RIOPacketFieldDATASIZE.h"
#include "RIOPacketFieldDESTID16.h"
#include "RIOPacketFieldDESTID8.h"
#include "RIOPacketFieldEARLYCRC.h"
#include "RIOPacketFieldEXTADDR16.h"
#include "RIOPacketFieldEXTADDR32.h"
#include "RIOPacketFieldFTYPE.h"
#include "RIOPacketFieldHOPCOUNT.h"
#include "RIOPacketFieldINFO.h"
#include "RIOPacketFieldLETTER.h"
#include "RIOPacketFieldMAILBOX.h"
#include "RIOPacketFieldMSGLEN.h"
#include "RIOPacketFieldMSGSEG.h"
#include "RIOPacketFieldPAD.h"
#include "RIOPacketFieldPRIORITY.h"
#include "RIOPacketFieldREGADDRESS.h"
#include "RIOPacketFieldRESERVED1.h"
#include "RIOPacketFieldRESERVED2.h"
#include "RIOPacketFieldRESERVED24.h"
#include "RIOPacketFieldRESERVED8.h"
#include "RIOPacketFieldSIZE.h"
#include "RIOPacketFieldSOURCETID.h"
#include "RIOPacketFieldSRCID16.h"
#include "RIOPacketFieldSRCID8.h"
#include "RIOPacketFieldSTATUS.h"
#include "RIOPacketFieldTARGETTID.h"
#include "RIOPacketFieldTRANSACTION.h"
#include "RIOPacketFieldTT.h"
#include "RIOPacketFieldVC.h"
#include "RIOPacketFieldWDPTR.h"
#include "RIOPacketFieldXAMSBS.h"

#include <algorithm>
#include <cstring>

namespace
{

// The early CRC follows the first 80 bytes of a long packet.
constexpr uint32_t kEarlyCrcOffset = 80;
constexpr uint32_t kMaxData = 256;

uint32_t RoundUp8(uint32_t n)
{
    return (n + 7) & ~7u;
}

template <typename Field>
void Make(std::unique_ptr<CRIOPacketField>& slot, CRIOPacket* owner)
{
    slot = std::make_unique<Field>(owner);
}

// Writes a field's value (or mask) bits: the first byte gives width mod 8 bits (8 for a whole number of
// bytes), every following byte 8.
bool WriteField(CRIOBitCursor& cursor, const CRIOPacketField& field, bool mask)
{
    const uint8_t* bytes = mask ? field.GetMaskBytes() : field.GetValueBytes();
    const uint32_t count = field.ByteCount();
    const int first = field.GetWidth() % 8 == 0 ? 8 : field.GetWidth() % 8;
    for (uint32_t i = 0; i < count; ++i)
        if (!cursor.Write(bytes[i], i == 0 ? first : 8))
            return false;
    return true;
}

uint32_t Number(const std::vector<uint8_t>& bytes)
{
    uint32_t value = 0;
    for (uint8_t b : bytes)
        value = value << 8 | b;
    return value;
}

// The inverse of WriteField, into zero-filled bytes.
bool ReadField(CRIOBitCursor& cursor, const CRIOPacketField& field, std::vector<uint8_t>& bytes)
{
    const uint32_t count = field.ByteCount();
    const int first = field.GetWidth() % 8 == 0 ? 8 : field.GetWidth() % 8;
    bytes.assign(count, 0);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t value = 0;
        if (!cursor.Read(i == 0 ? first : 8, value))
            return false;
        bytes[i] = static_cast<uint8_t>(value);
    }
    return true;
}

} // namespace

CRIOPacket::CRIOPacket()
{
    auto& f = m_fields;
    Make<CRIOPacketFieldACKID>(f[kFieldAckId], this);
    Make<CRIOPacketFieldVC>(f[kFieldVc], this);
    Make<CRIOPacketFieldCRF>(f[kFieldCrf], this);
    Make<CRIOPacketFieldPRIORITY>(f[kFieldPriority], this);
    Make<CRIOPacketFieldTT>(f[kFieldTt], this);
    Make<CRIOPacketFieldFTYPE>(f[kFieldFType], this);
    Make<CRIOPacketFieldDESTID8>(f[kFieldDestId8], this);
    Make<CRIOPacketFieldDESTID16>(f[kFieldDestId16], this);
    Make<CRIOPacketFieldSRCID8>(f[kFieldSrcId8], this);
    Make<CRIOPacketFieldSRCID16>(f[kFieldSrcId16], this);
    Make<CRIOPacketFieldTRANSACTION>(f[kFieldTransaction], this);
    Make<CRIOPacketFieldSIZE>(f[kFieldSize], this);
    Make<CRIOPacketFieldSTATUS>(f[kFieldStatus], this);
    Make<CRIOPacketFieldSOURCETID>(f[kFieldSourceTid], this);
    Make<CRIOPacketFieldTARGETTID>(f[kFieldTargetTid], this);
    Make<CRIOPacketFieldHOPCOUNT>(f[kFieldHopCount], this);
    Make<CRIOPacketFieldADDRESS>(f[kFieldAddress], this);
    Make<CRIOPacketFieldADDR>(f[kFieldAddr], this);
    Make<CRIOPacketFieldEXTADDR16>(f[kFieldExtAddr16], this);
    Make<CRIOPacketFieldEXTADDR32>(f[kFieldExtAddr32], this);
    Make<CRIOPacketFieldCONFIGOFFSET>(f[kFieldConfigOffset], this);
    Make<CRIOPacketFieldWDPTR>(f[kFieldWdptr], this);
    Make<CRIOPacketFieldRESERVED1>(f[kFieldReserved1], this);
    Make<CRIOPacketFieldRESERVED2>(f[kFieldReserved2], this);
    Make<CRIOPacketFieldRESERVED24>(f[kFieldReserved24], this);
    Make<CRIOPacketFieldRESERVED8>(f[kFieldReserved8], this);
    Make<CRIOPacketFieldXAMSBS>(f[kFieldXamsbs], this);
    Make<CRIOPacketFieldDATA>(f[kFieldData], this);
    Make<CRIOPacketFieldDATA2>(f[kFieldData2], this);
    Make<CRIOPacketFieldEARLYCRC>(f[kFieldEarlyCrc], this);
    Make<CRIOPacketFieldCRC>(f[kFieldCrc], this);
    Make<CRIOPacketFieldPAD>(f[kFieldPad], this);
    Make<CRIOPacketFieldINFO>(f[kFieldInfo], this);
    Make<CRIOPacketFieldMSGLEN>(f[kFieldMsgLen], this);
    Make<CRIOPacketFieldLETTER>(f[kFieldLetter], this);
    Make<CRIOPacketFieldMAILBOX>(f[kFieldMailbox], this);
    Make<CRIOPacketFieldMSGSEG>(f[kFieldMsgSeg], this);
    Make<CRIOPacketFieldDATASIZE>(f[kFieldDataSize], this);
    Make<CRIOPacketFieldREGADDRESS>(f[kFieldRegAddress], this);

    for (uint32_t i = 0; i < m_crcTable.size(); ++i)
    {
        uint32_t crc = i << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
        m_crcTable[i] = static_cast<uint16_t>(crc);
    }
    SetFormat(0, 0);
}

CRIOPacket::~CRIOPacket() = default;

uint16_t CRIOPacket::Crc16(const uint8_t* bytes, size_t count) const
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < count; ++i)
        crc = static_cast<uint16_t>(crc << 8) ^ m_crcTable[((crc >> 8) ^ bytes[i]) & 0xFF];
    return crc;
}

void CRIOPacket::SetFormat(uint32_t ftype, uint32_t tt)
{
    Field(kFieldFType).SetValue(ftype);
    Field(kFieldTt).SetValue(tt);
    Relayout();
}

void CRIOPacket::SetAddressSize(int32_t bits)
{
    if (bits != 34 && bits != 50 && bits != 66)
        return;
    m_addressSize = bits;
    Relayout();
    // The image follows the new layout at once, not only after the next edit.
    CalcCrcs(!m_autoCrc);
    Pack();
}

void CRIOPacket::SetAutoCrc(bool automatic)
{
    m_autoCrc = automatic;
    CalcCrcs(!m_autoCrc);
    Pack();
}

CRIOPacketField* CRIOPacket::FindField(int32_t id) const
{
    const auto it =
        std::find_if(m_layout.begin(), m_layout.end(), [id](auto* f) { return f->GetId() == id; });
    return it == m_layout.end() ? nullptr : *it;
}

int32_t CRIOPacket::BitOffsetOf(int32_t id) const
{
    int32_t offset = 0;
    for (const CRIOPacketField* field : m_layout)
    {
        if (field->GetId() == id)
            return offset;
        if (field->IsInPacket())
            offset += field->GetWidth();
    }
    return -1;
}

uint32_t CRIOPacket::GetSourceID() const
{
    return Field(GetTT() == 0 ? kFieldSrcId8 : kFieldSrcId16).GetValue();
}

uint32_t CRIOPacket::GetDestID() const
{
    return Field(GetTT() == 0 ? kFieldDestId8 : kFieldDestId16).GetValue();
}

bool CRIOPacket::RequiresResponse() const
{
    const uint32_t transaction = Field(kFieldTransaction).GetValue();
    switch (GetFType())
    {
    case 2:
    case 10:
    case 11:
        return true;
    case 5:
        return transaction != 4;
    case 8:
        // Read and write requests; responses and port-writes are not answered.
        return transaction == 0 || transaction == 1;
    default:
        return false;
    }
}

void CRIOPacket::Relayout()
{
    m_layout.clear();
    Field(kFieldData).SetWidth(0);
    Field(kFieldData2).SetWidth(0);
    for (int32_t id : {kFieldAckId, kFieldVc, kFieldCrf, kFieldPriority, kFieldTt, kFieldFType})
        Append(id);
    AppendFormat(std::min<uint32_t>(GetFType(), 15));
    Append(kFieldCrc);
    if (InPacketBits() % 32 != 0)
        Append(kFieldPad);
    if (m_layoutCallback)
        m_layoutCallback();
}

void CRIOPacket::AppendFormat(uint32_t ftype)
{
    if (ftype != 2 && ftype != 5 && ftype != 6 && ftype != 8 && ftype != 10 && ftype != 11 && ftype != 13)
        return;
    const bool wide = GetTT() != 0;
    Append(wide ? kFieldDestId16 : kFieldDestId8);
    Append(wide ? kFieldSrcId16 : kFieldSrcId8);
    const uint32_t dataSize = Field(kFieldDataSize).GetValue();
    switch (ftype)
    {
    case 2:
    case 5:
        for (int32_t id : {kFieldTransaction, kFieldSize, kFieldSourceTid})
            Append(id);
        AppendRequestAddress();
        Append(kFieldWdptr);
        Append(kFieldXamsbs);
        if (ftype == 5)
            AppendData(WriteDataLength());
        break;
    case 6:
        AppendRequestAddress();
        for (int32_t id : {kFieldReserved1, kFieldXamsbs, kFieldDataSize})
            Append(id);
        AppendData(std::clamp<uint32_t>(RoundUp8(dataSize), 8, kMaxData));
        break;
    case 8:
        AppendMaintenance();
        break;
    case 10:
        for (int32_t id : {kFieldReserved8, kFieldSourceTid, kFieldInfo})
            Append(id);
        break;
    case 11:
    {
        for (int32_t id : {kFieldMsgLen, kFieldSize, kFieldLetter, kFieldMailbox, kFieldMsgSeg})
            Append(id);
        const uint32_t size = Field(kFieldSize).GetValue();
        AppendData(size >= 9 && size <= 13 ? 8u << (size - 9) : kMaxData);
        break;
    }
    case 13:
        AppendResponse();
        break;
    }
}

// The extended address the address size asks for, then the auxiliary Address and Addr.
void CRIOPacket::AppendRequestAddress()
{
    if (m_addressSize == 50)
        Append(kFieldExtAddr16);
    else if (m_addressSize == 66)
        Append(kFieldExtAddr32);
    Append(kFieldAddress);
    Append(kFieldAddr);
}

// Bytes a write-class packet carries: its size in whole double-words, twice for test-and-swap.
uint32_t CRIOPacket::WriteDataLength() const
{
    const uint32_t bytes =
        CRIOPacketFieldSIZE::ByteCount(Field(kFieldSize).GetValue(), Field(kFieldWdptr).GetValue());
    const uint32_t length = RoundUp8(std::min(bytes, kMaxData));
    return Field(kFieldTransaction).GetValue() == 14 ? 2 * length : length;
}

void CRIOPacket::AppendMaintenance()
{
    Append(kFieldTransaction);
    const uint32_t transaction = Field(kFieldTransaction).GetValue();
    if (transaction == 2 || transaction == 3)
    {
        for (int32_t id : {kFieldStatus, kFieldTargetTid, kFieldHopCount, kFieldReserved24})
            Append(id);
    }
    else
    {
        for (int32_t id : {kFieldSize, kFieldSourceTid, kFieldHopCount, kFieldRegAddress, kFieldConfigOffset,
                           kFieldWdptr, kFieldReserved2})
            Append(id);
    }
    if (transaction == 0 || transaction == 3)
        return;
    const uint32_t bytes =
        CRIOPacketFieldSIZE::ByteCount(Field(kFieldSize).GetValue(), Field(kFieldWdptr).GetValue());
    const bool carriesData = transaction == 1 || transaction == 2 || transaction == 4;
    AppendData(carriesData ? RoundUp8(std::min<uint32_t>(bytes, 64)) : 0);
}

void CRIOPacket::AppendResponse()
{
    Append(kFieldTransaction);
    Append(kFieldStatus);
    const uint32_t transaction = Field(kFieldTransaction).GetValue();
    if (transaction == 1)
    {
        for (int32_t id : {kFieldLetter, kFieldMailbox, kFieldMsgSeg})
            Append(id);
        return;
    }
    Append(kFieldTargetTid);
    if (transaction == 0)
        return;
    Append(kFieldDataSize);
    AppendData(std::clamp<uint32_t>(Field(kFieldDataSize).GetValue() & ~7u, 8, kMaxData));
}

// Data of length bytes; what does not fit before byte 80 follows the early CRC as Data2.
void CRIOPacket::AppendData(uint32_t length)
{
    Append(kFieldData);
    const auto offset = static_cast<uint32_t>(BitOffsetOf(kFieldData)) / 8;
    const uint32_t room = offset < kEarlyCrcOffset ? kEarlyCrcOffset - offset : 0;
    Field(kFieldData).SetWidth(static_cast<int32_t>(std::min(length, room) * 8));
    if (length <= room)
        return;
    Append(kFieldEarlyCrc);
    Append(kFieldData2);
    Field(kFieldData2).SetWidth(static_cast<int32_t>((length - room) * 8));
}

uint32_t CRIOPacket::InPacketBits() const
{
    uint32_t bits = 0;
    for (const CRIOPacketField* field : m_layout)
        if (field->IsInPacket())
            bits += static_cast<uint32_t>(field->GetWidth());
    return bits;
}

void CRIOPacket::Pack()
{
    CRIOBitCursor value(m_value.data(), kImageSize);
    CRIOBitCursor mask(m_mask.data(), kImageSize);
    for (const CRIOPacketField* field : m_layout)
        if (field->IsInPacket() && !(WriteField(value, *field, false) && WriteField(mask, *field, true)))
            break;
    m_packedLength = value.BytesBegun();
}

void CRIOPacket::CalcCrcs(bool checkOnly)
{
    std::array<uint8_t, kImageSize> scratch{};
    CRIOBitCursor cursor(scratch.data(), kImageSize);
    for (CRIOPacketField* field : m_layout)
    {
        if (!field->IsInPacket())
            continue;
        const int32_t id = field->GetId();
        if (id == kFieldEarlyCrc || id == kFieldCrc)
        {
            const uint16_t crc = Crc16(scratch.data(), cursor.WholeBytes());
            if (!checkOnly)
                field->SetValue(crc, true);
            field->SetValid(field->GetValue() == crc);
            if (id == kFieldCrc)
                return;
        }
        // Links rewrite the AckID hop by hop, so the CRC counts it as zeros.
        const bool ok =
            id == kFieldAckId ? cursor.Write(0, field->GetWidth()) : WriteField(cursor, *field, false);
        if (!ok)
            return;
    }
}

void CRIOPacket::OnFieldChanged(int32_t id)
{
    SyncAuxiliary(id);
    CRIOPacketField* field = FindField(id);
    if (field == nullptr)
    {
        Relayout();
        return;
    }
    if (field->AffectsLayout())
        Relayout();
    CalcCrcs(!m_autoCrc);
    Pack();
    if (m_fieldCallback)
        m_fieldCallback(id);
}

// Keeps the auxiliary Address and Register Address in step with the fields they are made of.
void CRIOPacket::SyncAuxiliary(int32_t id)
{
    if (id == kFieldAddr || id == kFieldExtAddr16 || id == kFieldExtAddr32 || id == kFieldXamsbs ||
        id == kFieldWdptr)
        static_cast<CRIOPacketFieldADDRESS&>(Field(kFieldAddress)).ComposeFromParts();
    if (id == kFieldConfigOffset || id == kFieldWdptr)
        static_cast<CRIOPacketFieldREGADDRESS&>(Field(kFieldRegAddress)).ComposeFromParts(false);
}

bool CRIOPacket::GetPacketImage(const uint8_t** bytes, uint32_t* length, uint32_t* dataLength,
                                uint32_t* dataSize, const uint8_t** mask) const
{
    if (m_packedLength == 0)
        return false;
    *bytes = m_value.data();
    *length = m_packedLength;
    if (mask != nullptr)
        *mask = m_mask.data();
    if (dataLength != nullptr)
        *dataLength =
            FindField(kFieldData) != nullptr
                ? static_cast<uint32_t>(Field(kFieldData).GetWidth() + Field(kFieldData2).GetWidth()) / 8
                : 0;
    if (dataSize != nullptr)
        *dataSize = FindField(kFieldDataSize) != nullptr ? Field(kFieldDataSize).GetValue() : 0;
    return true;
}

bool CRIOPacket::GetData(std::vector<uint8_t>& value, std::vector<uint8_t>* mask) const
{
    const CRIOPacketField* data = FindField(kFieldData);
    if (data == nullptr || data->ByteCount() == 0)
        return false;
    value.clear();
    if (mask != nullptr)
        mask->clear();
    for (const CRIOPacketField* part :
         std::initializer_list<const CRIOPacketField*>{data, FindField(kFieldData2)})
    {
        if (part == nullptr)
            continue;
        value.insert(value.end(), part->GetValueBytes(), part->GetValueBytes() + part->ByteCount());
        if (mask != nullptr)
            mask->insert(mask->end(), part->GetMaskBytes(), part->GetMaskBytes() + part->ByteCount());
    }
    return true;
}

void CRIOPacket::SetData(const uint8_t* value, uint32_t length, const uint8_t* mask)
{
    CRIOPacketField& data = Field(kFieldData);
    CRIOPacketField& data2 = Field(kFieldData2);
    // Never more than the caller gave.
    const uint32_t first = std::min(length, data.ByteCount());
    const uint32_t second = std::min(length - first, data2.ByteCount());
    if (value != nullptr)
    {
        data.SetValueBytes(value, first, true);
        data2.SetValueBytes(value + first, second, true);
    }
    if (mask != nullptr)
    {
        data.SetMaskBytes(mask, first, true);
        data2.SetMaskBytes(mask + first, second, true);
    }
    OnFieldChanged(kFieldData);
}

std::vector<std::pair<int32_t, int32_t>> CRIOPacket::LayoutShape() const
{
    std::vector<std::pair<int32_t, int32_t>> shape;
    for (const CRIOPacketField* field : m_layout)
        shape.emplace_back(field->GetId(), field->GetWidth());
    return shape;
}

void CRIOPacket::LoadImage(const uint8_t* bytes, uint32_t length, std::optional<uint32_t> dataSize,
                           const uint8_t* mask)
{
    length = std::min(length, kImageSize);
    m_value.fill(0);
    m_mask.fill(0);
    std::memcpy(m_value.data(), bytes, length);
    if (mask != nullptr)
        std::memcpy(m_mask.data(), mask, length);
    else
        std::fill_n(m_mask.begin(), length, 0xFF);
    if (dataSize)
        Field(kFieldDataSize).SetValue(*dataSize, true);
    // The header says which format the image has, and the format's fields say its length: read, lay
    // out again, and read again until the layout stands.
    ReadFields(length);
    for (int pass = 0; pass < 4; ++pass)
    {
        const auto shape = LayoutShape();
        Relayout();
        if (LayoutShape() == shape)
            break;
        ReadFields(length);
    }
    static_cast<CRIOPacketFieldADDRESS&>(Field(kFieldAddress)).ComposeFromParts();
    static_cast<CRIOPacketFieldREGADDRESS&>(Field(kFieldRegAddress)).ComposeFromParts(true);
    CalcCrcs(true);
    Pack();
}

// Reads the in-packet fields of the current layout from the images, until length bytes are consumed.
void CRIOPacket::ReadFields(uint32_t length)
{
    CRIOBitCursor value(m_value.data(), kImageSize);
    CRIOBitCursor mask(m_mask.data(), kImageSize);
    std::vector<uint8_t> valueBytes, maskBytes;
    for (CRIOPacketField* field : m_layout)
    {
        if (!field->IsInPacket())
            continue;
        if (value.BitPosition() >= length * 8 || !ReadField(value, *field, valueBytes) ||
            !ReadField(mask, *field, maskBytes))
            return;
        if (field->GetWidth() <= 32)
        {
            // Through the number, so that the field's validation sees the value.
            field->SetValue(Number(valueBytes), true);
            field->SetMask(Number(maskBytes), true);
            continue;
        }
        field->SetValueBytes(valueBytes.data(), field->ByteCount(), true);
        field->SetMaskBytes(maskBytes.data(), field->ByteCount(), true);
    }
}
