#pragma once

#include "Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

class CArchiveReader;
class CArchiveWriter;

constexpr ArgbColor kOpaqueWhite = 0xFFFFFFFF;
constexpr ArgbColor kReservedColor = 0xFFD3D3D3;

// One bit field of a register. Positions count from the register's most significant bit (0) and the
// field covers first..last. Its value list holds entries "value=description", the value in the
// number notation of the edit fields.
class CBitField
{
public:
    CBitField() = default;
    CBitField(const CBitField& other) = default;
    CBitField& operator=(const CBitField& other) = default;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetFirstBit() const { return m_firstBit; }
    int32_t GetLastBit() const { return m_lastBit; }
    // Sets first..last (in either order) and the width that goes with them.
    void SetBits(int32_t first, int32_t last);
    int32_t GetAccess() const { return m_access; }
    void SetAccess(int32_t access) { m_access = access; }
    // "RW" for read-write (1); every other access value reads "R".
    const char* GetAccessText() const { return m_access == 1 ? "RW" : "R"; }
    ArgbColor GetColor() const { return m_color; }
    void SetColor(ArgbColor color) { m_color = color; }

    const std::vector<std::string>& GetValues() const { return m_values; }
    bool AddValue(const std::string& entry);
    bool RemoveAllValues();
    void MakeReserved();

    // True when the field lies inside a register of width bits.
    bool FitsWidth(int32_t width) const;
    // The field's value in a register value of a register width bits wide; 0 when it does not fit.
    uint32_t GetFieldValue(uint32_t registerValue, int32_t width) const;
    // The description of the first entry whose value equals value; empty when none does. Entries
    // whose value part is no number are skipped without a word: they are reported when loaded.
    std::string GetValueDescription(uint32_t value) const;
    // The first entry whose value part is no number; empty when every entry is well formed.
    std::string FindMalformedValue() const;

    // The archive record (without the value list, which the register record carries).
    void Store(CArchiveWriter& archive) const;
    bool Load(CArchiveReader& archive);

    bool operator==(const CBitField& other) const = default;

private:
    std::string m_name = "?";
    int32_t m_width = 0;
    int32_t m_firstBit = 0;
    int32_t m_lastBit = 0;
    int32_t m_access = 0;
    ArgbColor m_color = kOpaqueWhite;
    std::vector<std::string> m_values;
};
