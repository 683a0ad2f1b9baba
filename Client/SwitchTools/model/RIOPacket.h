#pragma once

#include "RIOPacketField.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CRIOBitCursor;

// One RapidIO packet as named fields, and the exact bit image it has on a Serial RapidIO link: header,
// IDs, the logical fields of its format, data, the early CRC after the first 80 bytes, the final CRC and
// padding to 32 bits. Every field of every format exists once; the layout is the ordered list of those
// the current packet carries, rebuilt whenever a field it depends on changes. Every notified change
// ends with layout, data widths, padding, CRCs and images recomputed and the callbacks called.
class CRIOPacket
{
public:
    static constexpr uint32_t kImageSize = 1024;

    using LayoutCallback = std::function<void()>;
    using FieldCallback = std::function<void(int32_t id)>;

    CRIOPacket();
    ~CRIOPacket();
    CRIOPacket(const CRIOPacket&) = delete;
    CRIOPacket& operator=(const CRIOPacket&) = delete;

    void SetFormat(uint32_t ftype, uint32_t tt);
    // 34, 50 or 66 bits; other values are ignored.
    void SetAddressSize(int32_t bits);
    int32_t GetAddressSize() const { return m_addressSize; }
    void SetAutoCrc(bool automatic);
    bool GetAutoCrc() const { return m_autoCrc; }
    void SetLayoutCallback(LayoutCallback callback) { m_layoutCallback = std::move(callback); }
    void SetFieldCallback(FieldCallback callback) { m_fieldCallback = std::move(callback); }

    size_t FieldCount() const { return m_layout.size(); }
    CRIOPacketField* FieldAt(size_t index) const
    {
        return index < m_layout.size() ? m_layout[index] : nullptr;
    }
    // The field with id in the current layout, or nullptr.
    CRIOPacketField* FindField(int32_t id) const;
    // Every field, whether the layout holds it or not.
    CRIOPacketField& Field(int32_t id) const { return *m_fields.at(static_cast<size_t>(id)); }
    // Bits of the in-packet fields before the field with id; -1 when the layout does not hold it.
    int32_t BitOffsetOf(int32_t id) const;

    uint32_t GetFType() const { return Field(kFieldFType).GetValue(); }
    uint32_t GetTT() const { return Field(kFieldTt).GetValue(); }
    uint32_t GetSourceID() const;
    uint32_t GetDestID() const;
    // Whether the target answers this packet with a response.
    bool RequiresResponse() const;

    // False when nothing is packed. dataLength: bytes of Data and Data2; dataSize: the Data Size value
    // when the layout holds it, else 0.
    bool GetPacketImage(const uint8_t** bytes, uint32_t* length, uint32_t* dataLength = nullptr,
                        uint32_t* dataSize = nullptr, const uint8_t** mask = nullptr) const;
    // Data followed by Data2; false when the layout holds no data.
    bool GetData(std::vector<uint8_t>& value, std::vector<uint8_t>* mask = nullptr) const;
    // Fills Data and then Data2 from up to length bytes of value and of mask (either may be null).
    void SetData(const uint8_t* value, uint32_t length, const uint8_t* mask = nullptr);
    // Reads a captured or stored image (and its mask; none compares every bit) into the fields, without
    // notification, rebuilding the layout from what the image says. The CRC fields keep the image's
    // values and are marked valid when they match.
    void LoadImage(const uint8_t* bytes, uint32_t length, std::optional<uint32_t> dataSize = std::nullopt,
                   const uint8_t* mask = nullptr);

    // Called by the fields when one changes with notification.
    void OnFieldChanged(int32_t id);

    // The RapidIO CRC-16 (CRC-CCITT: polynomial 1021h, initial FFFFh, no reflection, no final inversion).
    uint16_t Crc16(const uint8_t* bytes, size_t count) const;

private:
    void Relayout();
    void Append(int32_t id) { m_layout.push_back(&Field(id)); }
    void AppendFormat(uint32_t ftype);
    void AppendRequestAddress();
    void AppendMaintenance();
    void AppendResponse();
    void AppendData(uint32_t length);
    uint32_t WriteDataLength() const;
    uint32_t InPacketBits() const;
    void Pack();
    void CalcCrcs(bool checkOnly);
    void ReadFields(uint32_t length);
    std::vector<std::pair<int32_t, int32_t>> LayoutShape() const;
    void SyncAuxiliary(int32_t id);

    uint32_t m_packedLength = 0;
    std::array<uint8_t, kImageSize> m_value{};
    std::array<uint8_t, kImageSize> m_mask{};
    std::array<uint16_t, 256> m_crcTable{};
    LayoutCallback m_layoutCallback;
    FieldCallback m_fieldCallback;
    int32_t m_addressSize = 34;
    std::array<std::unique_ptr<CRIOPacketField>, kFieldCount> m_fields;
    std::vector<CRIOPacketField*> m_layout;
    bool m_autoCrc = true;
};
