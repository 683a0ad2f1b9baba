#pragma once

#include <cstdint>
#include <string>

class CRIOPacket;
class CRIOPacketField;

// What a packet grid shows of a field and takes back: one column per field of the layout, its heading
// and its value (and, in the trace's grid, mask) cell in the suite's notation. Hexadecimal cells carry
// their "h", so that a value shown reads back as the same number.
class CPacketGridLogic
{
public:
    static constexpr int32_t kComparedBits = 160;

    // "%s\n[%d]" with the width for an in-packet field of some width, else the label.
    static std::string Heading(const CRIOPacketField& field);
    // As Heading, with the bits a comparator compares: "[w(compared)]" for a field that reaches past bit
    // 160, from bitOffset (the in-packet bits before it).
    static std::string TraceHeading(const CRIOPacketField& field, int32_t bitOffset);
    // Whether a trace cell is past the compared bits ("Excluded").
    static bool Excluded(const CRIOPacketField& field, int32_t bitOffset);

    // Data wider than 32 bits is edited in the data editor: its cells show "See below" and take nothing.
    static bool IsDataCell(const CRIOPacketField& field);
    static std::string ValueText(const CRIOPacketField& field);
    static std::string MaskText(const CRIOPacketField& field);
    // Parses an edited cell and sets the value (or mask) with notification; false, changing nothing, for
    // text that is no number or a data cell.
    static bool SetValueText(CRIOPacketField& field, const std::string& text)
    {
        return SetText(field, text, false);
    }
    static bool SetMaskText(CRIOPacketField& field, const std::string& text)
    {
        return SetText(field, text, true);
    }

private:
    static bool SetText(CRIOPacketField& field, const std::string& text, bool mask);
};
