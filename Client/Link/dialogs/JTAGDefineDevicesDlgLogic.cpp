/*
 * Edits a working copy of the user's JTAG device list. Open loads the copy, ChooseRow puts a row's
 * texts into the fields, and Add and Update turn the fields back into a device through ReadFields.
 * Changes stay in the copy until Ok saves the whole list.
 */
#include "JTAGDefineDevicesDlgLogic.h"

#include "NumberNotation.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

namespace
{
// The IDCODE's version field (bits 31..28) differs between revisions of one part.
constexpr uint32_t kIdMask = 0x0FFFFFFF;

// Returns false so that a failed check can report and leave in one statement.
bool Refuse(const char* text)
{
    ShowMessage(text);
    return false;
}
} // namespace

void CJTAGDefineDevicesDlgLogic::Open()
{
    m_devices = CJtagUserDevices::Load();
    m_remembered = -1;
}

std::array<std::string, 3> CJTAGDefineDevicesDlgLogic::Row(size_t index) const
{
    const JtagUserDevice& device = m_devices.at(index);
    return {device.name, StringPrintf("%Xh", device.jtagId),
            StringPrintf("%d", static_cast<int>(device.irLength))};
}

void CJTAGDefineDevicesDlgLogic::ChooseRow(int row)
{
    // A row out of range keeps both the fields and the remembered row.
    if (row < 0 || static_cast<size_t>(row) >= m_devices.size())
        return;
    const std::array<std::string, 3> texts = Row(static_cast<size_t>(row));
    name = texts[0];
    jtagId = texts[1];
    irLength = texts[2];
    m_remembered = row;
}

// On failure device may be partly filled, so callers use it only when this returns true.
bool CJTAGDefineDevicesDlgLogic::ReadFields(JtagUserDevice& device) const
{
    if (name.empty())
        return Refuse("Please enter a name for the device.");
    if (jtagId.empty())
        return Refuse("Please enter an ID for the device.");
    if (irLength.empty())
        return Refuse("Please enter an IR length for the device.");
    if (!ParseDwordEntry(jtagId, &device.jtagId, false))
        return Refuse("Invalid ID value.");
    if (!ParseDwordEntry(irLength, &device.irLength, false))
        return Refuse("Invalid IR Length.");
    // 1234567Fh is kept as 0234567Fh, so Add sees two revisions of one part as the same device.
    device.jtagId &= kIdMask;
    device.name = name;
    return true;
}

bool CJTAGDefineDevicesDlgLogic::Add()
{
    JtagUserDevice device;
    if (!ReadFields(device))
        return false;
    // A matching ID replaces the entry in place after the user agrees; otherwise the list stays as
    // it is.
    for (JtagUserDevice& existing : m_devices)
        if (existing.jtagId == device.jtagId)
        {
            if (ShowMessage("A device with that JTAG ID is already in the list. Do you want to update it?",
                            MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
                return false;
            existing = device;
            return true;
        }
    m_devices.push_back(device);
    return true;
}

bool CJTAGDefineDevicesDlgLogic::Update()
{
    JtagUserDevice device;
    if (m_remembered < 0 || !ReadFields(device))
        return false;
    m_devices[static_cast<size_t>(m_remembered)] = device;
    return true;
}

bool CJTAGDefineDevicesDlgLogic::Delete(int selected)
{
    if (selected < 0 || static_cast<size_t>(selected) >= m_devices.size())
    {
        GetUserPrompt().Beep(MB_OK);
        return false;
    }
    m_devices.erase(m_devices.begin() + selected);
    // Later rows have moved up, so the old index could name another device. Update now refuses
    // until a row is chosen again.
    m_remembered = -1;
    return true;
}

void CJTAGDefineDevicesDlgLogic::Ok() const
{
    CJtagUserDevices::Save(m_devices);
}
