#pragma once

#include "BitField.h"
#include "Canvas.h"
#include "RegisterHitInfo.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CArchiveReader;
class CArchiveWriter;

// One register: up to 32 owned bit fields in slots 0..count-1, its width (8, 16, 24 or 32 bits), its
// address in maintenance space (offset) or IO space (local and RapidIO address), and how it is drawn.
class CRegister
{
public:
    static constexpr int32_t kMaxFields = 32;

    CRegister();
    CRegister(const CRegister& other);
    CRegister& operator=(const CRegister& other);
    ~CRegister();

    bool SetNumBits(int32_t bits);
    int32_t GetNumBits() const { return m_width; }
    bool SetDisplayBase(int32_t base);
    int32_t GetDisplayBase() const { return m_displayBase; }
    void SetBitOrder(bool msbHi) { m_bitOrder = msbHi; }
    bool GetBitOrder() const { return m_bitOrder; }
    void SetMemSpace(bool io) { m_memSpace = io; }
    bool GetMemSpace() const { return m_memSpace; }
    bool SetOffset(uint32_t offset);
    uint32_t GetOffset() const { return m_offset; }
    bool SetLocalAddr(uint64_t address);
    uint64_t GetLocalAddr() const { return m_localAddr; }
    bool SetRIOAddr(uint64_t address);
    uint64_t GetRIOAddr() const { return m_rioAddr; }
    bool SetName(const std::string& name);
    std::string GetName() const { return m_name; }

    // Takes field into the next slot; false (and the field is freed) when 32 fields are held.
    bool AddBitField(std::unique_ptr<CBitField> field);
    bool DeleteBitField(int32_t index);
    void DeleteAllBitFields();
    // The count of slots in use; false for a count outside 0..32 or beyond the filled slots.
    bool SetNumBitFields(int32_t count);
    int32_t GetNumBitFields() const { return m_numFields; }
    CBitField* GetBitField(int32_t index) const;

    // Three texts per field in slot order: the positions "first:last" counted from the most significant
    // bit, "name [access]" and the field value in the display base.
    void GetBitFieldTexts(uint32_t value, std::vector<std::string>& ranges, std::vector<std::string>& names,
                          std::vector<std::string>& values) const;
    // The value text of a field: in base 16 a field that leaves the byte row of its first bit always
    // carries the h.
    std::string FormatFieldValue(const CBitField& field, uint32_t fieldValue) const;
    // The register name with its first "%s" replaced by setName, as plain text.
    std::string GetDisplayName(const std::string& setName) const;

    // Draws the register at (x, y) and advances y past it.
    void Draw(CCanvas& canvas, int32_t x, int32_t& y, int32_t nodeNumber, const std::string& setName,
              uint32_t addressBase, uint32_t value, ArgbColor textColor, bool collapsed, bool showSelection,
              int32_t firstSelected, int32_t lastSelected, int32_t selectedField) const;
    int32_t GetDrawHeight(bool collapsed) const;
    static int32_t GetDrawWidth() { return 910; }
    bool HitTest(int32_t px, int32_t py, RegisterHitInfo& hit) const;

    // Drawing switches shared by every register; all off at start.
    static void SetHeaderButtonBitmaps(int32_t closeId, int32_t collapseId, int32_t expandId);
    static void SetShowValues(bool show);
    static void SetShowNodeNumber(bool show);
    static void ResetDrawingSwitches();

    void Store(CArchiveWriter& archive) const;
    // Reads a record into this register, which is changed only when the whole record is sound.
    bool Load(CArchiveReader& archive);
    bool CopyToClipboard(const std::string& format) const;
    bool PasteFromClipboard(const std::string& format);

private:
    void DrawHeader(CCanvas& canvas, int32_t x, int32_t y, int32_t nodeNumber, const std::string& setName,
                    uint32_t addressBase, uint32_t value, ArgbColor textColor, bool collapsed) const;
    void DrawRuler(CCanvas& canvas, int32_t x, int32_t y) const;
    void DrawRowLabels(CCanvas& canvas, int32_t x, int32_t y) const;
    void DrawField(CCanvas& canvas, int32_t x, int32_t y, int32_t index, uint32_t value, ArgbColor textColor,
                   bool selected) const;
    std::string AddressText(uint32_t addressBase) const;

    std::array<std::unique_ptr<CBitField>, kMaxFields> m_fields;
    bool m_bitOrder = false;
    bool m_memSpace = false;
    int32_t m_width = 32;
    std::string m_name = "?";
    int32_t m_numFields = 0;
    uint32_t m_offset = 0;
    uint64_t m_localAddr = 0;
    uint64_t m_rioAddr = 0;
    int32_t m_displayBase;
};
