#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CRIOPacket;

// Field identifiers: one per field of every RapidIO packet format the model knows, plus the three
// auxiliary fields that only set other fields.
enum ERIOFieldId : int32_t
{
    kFieldAckId = 0,
    kFieldVc = 1,
    kFieldCrf = 2,
    kFieldPriority = 3,
    kFieldTt = 4,
    kFieldFType = 5,
    kFieldDestId8 = 6,
    kFieldDestId16 = 7,
    kFieldSrcId8 = 8,
    kFieldSrcId16 = 9,
    kFieldTransaction = 10,
    kFieldSize = 11,
    kFieldStatus = 12,
    kFieldSourceTid = 13,
    kFieldTargetTid = 14,
    kFieldHopCount = 15,
    kFieldAddress = 16,
    kFieldAddr = 17,
    kFieldExtAddr16 = 18,
    kFieldExtAddr32 = 19,
    kFieldConfigOffset = 20,
    kFieldWdptr = 21,
    kFieldReserved1 = 22,
    kFieldReserved2 = 23,
    kFieldReserved24 = 24,
    kFieldReserved8 = 25,
    kFieldXamsbs = 26,
    kFieldData = 27,
    kFieldData2 = 28,
    kFieldEarlyCrc = 29,
    kFieldCrc = 30,
    kFieldPad = 31,
    kFieldInfo = 32,
    kFieldMsgLen = 33,
    kFieldLetter = 34,
    kFieldMailbox = 35,
    kFieldMsgSeg = 36,
    kFieldDataSize = 37,
    kFieldRegAddress = 38,
    kFieldCount = 39
};

// Column heading colours (0x00BBGGRR, as the grids expect) by layer.
constexpr uint32_t RioRgb(uint32_t r, uint32_t g, uint32_t b)
{
    return r | g << 8 | b << 16;
}
constexpr uint32_t kPhysicalLayerColour = RioRgb(255, 69, 0);
constexpr uint32_t kTransportLayerColour = RioRgb(135, 206, 250);
constexpr uint32_t kLogicalLayerColour = RioRgb(255, 165, 0);
constexpr uint32_t kDataColour = RioRgb(144, 238, 144);
constexpr uint32_t kAuxiliaryColour = RioRgb(255, 255, 0);

// One named field of a RapidIO packet: a value and a compare mask, each kept most significant byte
// first in (width + 7) / 8 bytes, with the field's validation, symbolic options and help for the grids.
// A change made with notification tells the owning packet, which rebuilds what depends on it.
class CRIOPacketField
{
public:
    struct Option
    {
        uint32_t value;
        std::string text;
    };

    virtual ~CRIOPacketField() = default;
    CRIOPacketField(const CRIOPacketField&) = delete;
    CRIOPacketField& operator=(const CRIOPacketField&) = delete;

    virtual bool IsValueValid() const { return m_valueValid; }
    // Clamps value to the field's width; false when it had to, or when the field's rule rejects it.
    virtual bool Validate(uint32_t& value);
    virtual void SetValid(bool valid) { m_valueValid = valid; }
    virtual bool HasOptions();
    // One "%X=%s\n" line per option.
    virtual void GetOptionsText(std::string& text);
    virtual bool HasHelpText() const { return !m_helpText.empty(); }
    virtual void GetHelpText(std::string& text) const { text = m_helpText; }
    // False, changing nothing, when count exceeds the capacity.
    virtual bool SetValueBytes(const uint8_t* bytes, uint32_t count, bool noNotify = false);
    virtual void SetValue(uint32_t value, bool noNotify = false);
    virtual bool SetMaskBytes(const uint8_t* bytes, uint32_t count, bool noNotify = false);
    virtual void SetMask(uint32_t mask, bool noNotify = false);

    // The first bytes of the value (mask) as a number, for fields of up to 32 bits.
    uint32_t GetValue() const { return ReadNumber(m_value); }
    uint32_t GetMask() const { return ReadNumber(m_mask); }
    const uint8_t* GetValueBytes(uint32_t* count = nullptr) const;
    const uint8_t* GetMaskBytes(uint32_t* count = nullptr) const;
    bool IsMaskValid() const { return m_maskValid; }
    // Sets the value of option index, with notification; false when there is no such option.
    bool SelectOption(size_t index);

    int32_t GetId() const { return m_id; }
    int32_t GetWidth() const { return m_width; }
    // Data fields take the width the packet's layout gives them.
    void SetWidth(int32_t width) { m_width = width; }
    uint32_t ByteCount() const { return static_cast<uint32_t>(m_width + 7) / 8; }
    int32_t GetColumnWidth() const { return m_columnWidth; }
    uint32_t GetColour() const { return m_colour; }
    const std::string& GetLabel() const { return m_label; }
    bool AffectsLayout() const { return m_affectsLayout; }
    // False for the auxiliary fields, whose bits are not part of the packet.
    bool IsInPacket() const { return m_inPacket; }
    uint32_t GetCapacity() const { return static_cast<uint32_t>(m_value.size()); }
    CRIOPacket* GetOwner() const { return m_owner; }

    // All ones in the low width bits, also for widths of 32 bits and more.
    static uint32_t WidthMask(int32_t width);

protected:
    CRIOPacketField(CRIOPacket* owner, int32_t id, int32_t width, int32_t columnWidth, uint32_t colour,
                    std::string label, uint32_t capacity = 4);

    void SetAffectsLayout() { m_affectsLayout = true; }
    void SetAuxiliary();
    void SetHelpText(std::string text) { m_helpText = std::move(text); }
    void SetFixedOptions(std::vector<Option> options);
    // Fields whose options depend on the packet build them here on every request.
    virtual void BuildOptions(std::vector<Option>& options);
    // Text of an empty option list.
    virtual const char* NoOptionsText() const { return "<Error: No Options>"; }

    // Validates and stores value without telling anyone.
    void AssignValue(uint32_t value);
    void Notify(bool noNotify);

private:
    static bool CopyBytes(std::vector<uint8_t>& buffer, const uint8_t* bytes, uint32_t count);
    uint32_t ReadNumber(const std::vector<uint8_t>& bytes) const;
    void WriteNumber(std::vector<uint8_t>& bytes, uint32_t value) const;
    const std::vector<Option>& Options();

    CRIOPacket* m_owner;
    int32_t m_id;
    int32_t m_width;
    int32_t m_columnWidth;
    uint32_t m_colour;
    std::string m_label;
    bool m_affectsLayout = false;
    bool m_inPacket = true;
    bool m_valueValid = true;
    bool m_maskValid = true;
    std::vector<uint8_t> m_value;
    std::vector<uint8_t> m_mask;
    std::string m_helpText;
    bool m_fixedOptions = false;
    std::vector<Option> m_options;
};
