#include "RegisterEditor.h"

#include "BitField.h"
#include "NbMessageBox.h"
#include "NumberNotation.h"
#include "PEPrimitive.h"
#include "RegisterAccess.h"
#include "RegisterInfo.h"
#include "RegisterLibrarySource.h"
#include "RouteResolver.h"
#include "StringPrintf.h"
#include "UserPrompt.h"
#include "WorkingDlg.h"

#include <algorithm>

namespace
{
constexpr ArgbColor kStoredColor = 0xFF000000;
constexpr ArgbColor kModifiedColor = 0xFFFF0000;
constexpr ArgbColor kNoValueColor = 0xFFFF4500;

void InternalError(const std::string& text)
{
    GetUserPrompt().MessageBox(text, "Internal Error", MB_OK | MB_ICONERROR);
}

uint32_t FieldMask(int32_t width, const CBitField& field)
{
    uint32_t mask = 0;
    for (int32_t p = field.GetFirstBit(); p <= field.GetLastBit(); ++p)
        mask |= 1u << (width - 1 - p);
    return mask;
}
} // namespace

CRegisterEditor::CRegisterEditor(CRioHal& hal, CRegisterLibrarySource& libraries, CRouteResolver& routes)
    : m_access(hal), m_libraries(libraries), m_routes(routes), m_base(GetDefaultBase())
{
}

void CRegisterEditor::MarkModified()
{
    if (m_modified)
        *m_modified = true;
}

bool CRegisterEditor::BuildEntry(const std::string& blockName, int32_t registerIndex, int32_t setIndex,
                                 CPEPrimitive& pe, int32_t accessKind, OpenRegisterEntry& entry)
{
    const CRegisterInfo* library =
        m_libraries.GetRegisterLibrary(pe.DeviceID, pe.VendorID, (pe.TypeFlags & CPEPrimitive::kSwitch) != 0);
    if (!library)
    {
        InternalError("Unable to load register info.");
        return false;
    }
    CRegisterBlock* block = library->FindBlock(blockName);
    if (!block)
    {
        InternalError(StringPrintf("Unable to find register block\n\n'%s'", blockName.c_str()));
        return false;
    }
    const CRegister* reg = block->GetRegister(registerIndex);
    if (!reg)
    {
        InternalError(StringPrintf("Unable to find register block\n\n'%s'", blockName.c_str()));
        return false;
    }
    if (const RegisterSetInfo* set = setIndex >= 0 ? block->GetRegisterSet(setIndex) : nullptr)
    {
        entry.SetOffset = set->offset;
        entry.SetName = set->name;
    }
    entry.PE = &pe;
    entry.PEID = pe.GetID();
    entry.Register = std::make_shared<CRegister>(*reg);
    entry.IO = reg->GetMemSpace();
    entry.Offset = reg->GetOffset() + entry.SetOffset;
    entry.LocalAddr = reg->GetLocalAddr() + entry.SetOffset;
    entry.RIOAddr = reg->GetRIOAddr() + entry.SetOffset;
    entry.AccessKind = accessKind;
    entry.Values = &pe.RegisterValues;
    return true;
}

bool CRegisterEditor::IsOpen(const OpenRegisterEntry& entry) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const OpenRegisterEntry& e) { return e.SameRegister(entry); });
}

bool CRegisterEditor::OpenRegister(const std::string& blockName, int32_t registerIndex, int32_t setIndex,
                                   CPEPrimitive& pe, int32_t accessKind)
{
    m_edit.reset();
    OpenRegisterEntry entry;
    if (!BuildEntry(blockName, registerIndex, setIndex, pe, accessKind, entry))
        return false;
    // An entry already open is not read again: a duplicate open changes nothing.
    if (IsOpen(entry))
        return true;
    if (Connected() && CnbMessageBox().DoMessageBox("UploadEditRegs", "Upload this register?",
                                                    MB_YESNO | MB_ICONQUESTION) == IDYES)
    {
        PEAddress address;
        if (CheckRoute(pe, address) && ReadAndStore(entry, address))
            MarkModified();
    }
    m_entries.push_back(entry);
    entry.Register->SetDisplayBase(m_base);
    return true;
}

void CRegisterEditor::CloseAllRegisters()
{
    m_edit.reset();
    m_entries.clear();
}

void CRegisterEditor::CloseRegister(size_t index)
{
    if (index >= m_entries.size())
        return;
    m_edit.reset();
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}

void CRegisterEditor::SetCollapsed(size_t index, bool collapsed)
{
    if (index < m_entries.size())
        m_entries[index].Collapsed = collapsed;
}

void CRegisterEditor::SetAllCollapsed(bool collapsed)
{
    for (OpenRegisterEntry& entry : m_entries)
        entry.Collapsed = collapsed;
}

void CRegisterEditor::SetBase(int32_t base)
{
    if (base != 2 && base != 10 && base != 16)
        return;
    m_base = base;
    for (const OpenRegisterEntry& entry : m_entries)
        entry.Register->SetDisplayBase(base);
}

bool CRegisterEditor::CheckRoute(const CPEPrimitive& pe, PEAddress& address)
{
    return Connected() && m_routes.Resolve(pe, address);
}

bool CRegisterEditor::ReadAndStore(const OpenRegisterEntry& entry, const PEAddress& address)
{
    uint32_t value = 0;
    if (!m_access.Read(entry, address, value))
        return false;
    entry.StoreReadValue(value);
    return true;
}

bool CRegisterEditor::WriteAndReadBack(const OpenRegisterEntry& entry, const PEAddress& address,
                                       uint32_t value)
{
    if (entry.AccessKind == kAccessRapidIO && !entry.IO)
        m_recorder.RecordWrite(address, entry.Offset, value);
    if (!m_access.Write(entry, address, value))
        return false;
    uint32_t readBack = 0;
    if (!m_access.Read(entry, address, readBack, CRegisterAccess::kReadingBack))
        return false;
    entry.StoreReadValue(readBack);
    MarkModified();
    return true;
}

bool CRegisterEditor::UploadRegister(size_t index)
{
    PEAddress address;
    if (index >= m_entries.size() || !CheckRoute(*m_entries[index].PE, address))
        return false;
    if (!ReadAndStore(m_entries[index], address))
        return false;
    MarkModified();
    return true;
}

bool CRegisterEditor::DownloadRegister(size_t index)
{
    PEAddress address;
    if (index >= m_entries.size())
        return false;
    const CPERegisterValue* stored = m_entries[index].StoredValue();
    if (!stored || !CheckRoute(*m_entries[index].PE, address))
        return false;
    return WriteAndReadBack(m_entries[index], address, stored->Value);
}

bool CRegisterEditor::UploadAll()
{
    CWorkingDlg progress;
    progress.SetStatusText("Uploading register data.  Please wait...");
    progress.SetProgressRange(1, 0, static_cast<int32_t>(m_entries.size()));
    PEAddress address;
    const CPEPrimitive* routed = nullptr;
    for (const OpenRegisterEntry& entry : m_entries)
    {
        if (progress.Cancelled())
            return false;
        if (entry.PE != routed && !CheckRoute(*entry.PE, address))
            return false;
        routed = entry.PE;
        if (!ReadAndStore(entry, address))
            return false;
        MarkModified();
        progress.StepProgress(1);
    }
    return true;
}

bool CRegisterEditor::DownloadAll()
{
    CWorkingDlg progress;
    progress.SetStatusText("Downloading register data.  Please wait...");
    progress.SetProgressRange(1, 0, static_cast<int32_t>(m_entries.size()));
    PEAddress address;
    const CPEPrimitive* routed = nullptr;
    for (const OpenRegisterEntry& entry : m_entries)
    {
        if (progress.Cancelled())
            return false;
        const CPERegisterValue* stored = entry.StoredValue();
        progress.StepProgress(1);
        if (!stored)
            continue;
        if (entry.PE != routed && !CheckRoute(*entry.PE, address))
            return false;
        routed = entry.PE;
        if (!WriteAndReadBack(entry, address, stored->Value))
            return false;
    }
    return true;
}

std::string CRegisterEditor::FieldValueText(int32_t base, uint32_t value, int32_t width)
{
    const char* suffix = value >= 2 ? (base == 2 ? "b" : base == 10 ? "d" : "h") : "";
    if (base == 2)
    {
        std::string digits;
        for (int32_t bit = std::min(width, 32) - 1; bit >= 0; --bit)
            digits += (value >> bit & 1) ? '1' : '0';
        return digits + suffix;
    }
    return StringPrintf(base == 10 ? "%u%s" : "%X%s", value, suffix);
}

int32_t CRegisterEditor::FindListEntry(const std::vector<std::string>& entries, uint32_t value)
{
    for (size_t i = 0; i < entries.size(); ++i)
    {
        uint32_t parsed = 0;
        size_t equals = entries[i].find('=');
        if (equals != std::string::npos && ParseDwordEntry(entries[i].substr(0, equals), &parsed, false) &&
            parsed == value)
            return static_cast<int32_t>(i);
    }
    return -1;
}

uint32_t CRegisterEditor::ReplaceField(uint32_t registerValue, int32_t width, const CBitField& field,
                                       uint32_t fieldValue)
{
    uint32_t mask = FieldMask(width, field);
    int32_t shift = width - 1 - field.GetLastBit();
    return (registerValue & ~mask) | ((fieldValue << shift) & mask);
}

bool CRegisterEditor::BeginFieldEdit(size_t index, int32_t field)
{
    m_edit.reset();
    if (index >= m_entries.size())
        return false;
    const OpenRegisterEntry& entry = m_entries[index];
    const CBitField* bits = entry.Register->GetBitField(field);
    if (!bits || (bits->GetAccess() != 1 && !m_allowReadOnly))
        return false;
    const CPERegisterValue* stored = entry.StoredValue();
    uint32_t fieldValue = bits->GetFieldValue(stored ? stored->Value : 0, entry.Register->GetNumBits());
    FieldEdit edit;
    edit.entry = index;
    edit.field = field;
    edit.valueText = FieldValueText(m_base, fieldValue, bits->GetWidth());
    edit.listEntries = bits->GetValues();
    edit.listSelection = FindListEntry(edit.listEntries, fieldValue);
    edit.infoText = StringPrintf("%s [%s], bits %d:%d", bits->GetName().c_str(), bits->GetAccessText(),
                                 bits->GetFirstBit(), bits->GetLastBit());
    m_edit = edit;
    return true;
}

std::optional<std::string> CRegisterEditor::ChooseListEntry(int32_t listIndex)
{
    if (!m_edit || listIndex < 0 || listIndex >= static_cast<int32_t>(m_edit->listEntries.size()))
        return std::nullopt;
    const std::string& item = m_edit->listEntries[static_cast<size_t>(listIndex)];
    uint32_t value = 0;
    if (!ParseDwordEntry(item.substr(0, item.find('=')), &value, false))
    {
        ShowMessage("Invalid <Value> field in .reg file", MB_OK | MB_ICONERROR);
        return std::nullopt;
    }
    const CBitField* bits = m_entries[m_edit->entry].Register->GetBitField(m_edit->field);
    m_edit->listSelection = listIndex;
    m_edit->valueText = FieldValueText(m_base, value, bits->GetWidth());
    return m_edit->valueText;
}

bool CRegisterEditor::CommitEdit(const std::string& text, bool changed)
{
    if (!m_edit)
        return true;
    if (!changed)
    {
        m_edit.reset();
        return true;
    }
    uint32_t entered = 0;
    if (!ParseDwordEntry(text, &entered, true, m_base))
        return false;
    const OpenRegisterEntry entry = m_entries[m_edit->entry];
    const CBitField& field = *entry.Register->GetBitField(m_edit->field);
    m_edit.reset();
    PEAddress address;
    if (!CheckRoute(*entry.PE, address))
        return true;
    // The other fields are taken from the device just before the write, never from a stored value that
    // may be stale or was never read: writing back a stale 1 would clear a write-1-to-clear bit.
    uint32_t current = 0;
    if (!m_access.Read(entry, address, current))
        return true;
    uint32_t value = ReplaceField(current, entry.Register->GetNumBits(), field, entered);
    WriteAndReadBack(entry, address, value);
    return true;
}

std::optional<WatchRequest> CRegisterEditor::MakeWatch(size_t index, int32_t field) const
{
    if (index >= m_entries.size())
        return std::nullopt;
    const OpenRegisterEntry& entry = m_entries[index];
    const CPERegisterValue* stored = entry.StoredValue();
    if (!stored)
    {
        ShowMessage("Please upload the register first.");
        return std::nullopt;
    }
    if (entry.IO || entry.AccessKind != kAccessRapidIO)
    {
        ShowMessage("Only registers in maintenance space can be watched.");
        return std::nullopt;
    }
    int32_t width = entry.Register->GetNumBits();
    int32_t shift = 32 - width; // positions of a narrower register moved into the 32-bit word
    WatchRequest request;
    request.PEID = entry.PEID;
    request.DestID = entry.PE->GetDestID();
    request.RegName = entry.DisplayName();
    request.Offset = entry.Offset;
    request.RegisterValue = stored->Value;
    const CBitField* bits = entry.Register->GetBitField(field);
    request.FieldName = bits ? bits->GetName() : "<All>";
    request.NumBits = bits ? bits->GetWidth() : width;
    request.MSB = (bits ? bits->GetFirstBit() : 0) + shift;
    request.LSB = (bits ? bits->GetLastBit() : width - 1) + shift;
    return request;
}

int32_t CRegisterEditor::PaneHeight() const
{
    int32_t height = 0;
    for (const OpenRegisterEntry& entry : m_entries)
        height += entry.Register->GetDrawHeight(entry.Collapsed);
    return height;
}

void CRegisterEditor::Draw(CCanvas& canvas, int32_t scrollX, int32_t scrollY) const
{
    int32_t y = -scrollY;
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        const OpenRegisterEntry& entry = m_entries[i];
        const CPERegisterValue* stored = entry.StoredValue();
        uint32_t value = stored ? stored->Value : 0;
        ArgbColor color = !stored ? kNoValueColor : stored->Modified ? kModifiedColor : kStoredColor;
        bool editing = m_edit && m_edit->entry == i;
        entry.Register->Draw(canvas, -scrollX, y, entry.PEID, entry.SetName, entry.SetOffset, value, color,
                             entry.Collapsed, false, 0, 0, editing ? m_edit->field : -1);
    }
}

std::optional<size_t> CRegisterEditor::HitTest(int32_t x, int32_t y, RegisterHitInfo& hit) const
{
    int32_t top = 0;
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        int32_t height = m_entries[i].Register->GetDrawHeight(m_entries[i].Collapsed);
        if (y >= top && y < top + height)
        {
            m_entries[i].Register->HitTest(x, y - top, hit);
            return i;
        }
        top += height;
    }
    hit = RegisterHitInfo();
    return std::nullopt;
}
