/*
 * Edits the VDID settings of one PE on a scratch copy and writes them back in one step. SetTarget
 * fills the copy and must come first, since the checks and the search read the target and the PE
 * list through the pointers it keeps. Start then derives the mode, and the mode sets how many IDs
 * Ok and ChooseUniqueIDs take. ChooseUniqueIDs changes just the scratch copy and the edit text, so
 * its IDs reach the PE only through a later Ok, which parses the text again.
 */
#include "DialogVDIDsLogic.h"

#include "NumberNotation.h"
#include "PEList.h"
#include "SettingsStore.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <algorithm>
#include <set>

namespace
{
int32_t Say(const std::string& text, const char* caption, uint32_t type)
{
    return GetUserPrompt().MessageBox(text, caption, type);
}

// Serves both directions, PE to scratch and back, so a VDID field left out here would be neither
// loaded nor saved.
void CopyVDIDs(const CPEPrimitive& from, CPEPrimitive& to)
{
    to.VDID_Caps = from.VDID_Caps;
    to.VDID_NumSecondaryIDs = from.VDID_NumSecondaryIDs;
    to.VDID_Impl = from.VDID_Impl;
    to.VDID_NumShortIDs = from.VDID_NumShortIDs;
    to.VDID_NumLongIDs = from.VDID_NumLongIDs;
    to.VDID_ShortIDs = from.VDID_ShortIDs;
    to.VDID_LongIDs = from.VDID_LongIDs;
}

// The IDs a PE answers to in the current size: its own when it uses one, and its VDIDs.
void IDsOf(const CPEPrimitive& pe, bool large, std::vector<uint16_t>& out)
{
    if (pe.UsesDestID)
        out.push_back(large ? pe.LongDestID : pe.ShortDestID);
    const uint16_t count = large ? pe.VDID_NumLongIDs : pe.VDID_NumShortIDs;
    const auto& ids = large ? pe.VDID_LongIDs : pe.VDID_ShortIDs;
    for (uint16_t i = 0; i < count && i < CPEPrimitive::kMaxVDIDs; ++i)
        out.push_back(ids[i]);
}
} // namespace

bool CDialogVDIDsLogic::Large() const
{
    // Read from the settings at each call: Count and Slots follow the current size, and the list
    // of the other size stays in the scratch copy untouched.
    return GetDefaultDestIDSize() == 16;
}

uint16_t& CDialogVDIDsLogic::Count()
{
    return Large() ? m_scratch.VDID_NumLongIDs : m_scratch.VDID_NumShortIDs;
}

std::array<uint16_t, CPEPrimitive::kMaxVDIDs>& CDialogVDIDsLogic::Slots()
{
    return Large() ? m_scratch.VDID_LongIDs : m_scratch.VDID_ShortIDs;
}

void CDialogVDIDsLogic::SetTarget(CPEPrimitive& pe, const CPEList& pes)
{
    m_target = &pe;
    m_pes = &pes;
    CopyVDIDs(pe, m_scratch);
}

bool CDialogVDIDsLogic::CanUseSecondaryIDs() const
{
    return (m_scratch.VDID_Caps & 1) != 0;
}

bool CDialogVDIDsLogic::CanUseAcceptAll() const
{
    // A switch may use this mode whatever its capability bits say.
    return (m_scratch.VDID_Caps & 2) != 0 || (m_target && m_target->IsSwitch());
}

void CDialogVDIDsLogic::Start()
{
    const uint16_t impl = m_scratch.VDID_Impl;
    // Bit 0 wins when both are set: an implementation value of 3 starts as kSecondaryIDs, and
    // OnMode then reduces it to 1 in the scratch copy.
    OnMode((impl & 1) ? kSecondaryIDs : (impl & 2) ? kAcceptAll : kDisabled);
    m_editText = FormatList();
}

void CDialogVDIDsLogic::OnMode(Mode mode)
{
    m_mode = mode;
    // Bit 15, which ChooseUniqueIDs sets, survives a change of mode; the other bits are replaced.
    const uint16_t kept = m_scratch.VDID_Impl & 0x8000;
    switch (mode)
    {
    case kAcceptAll:
        m_scratch.VDID_Impl = kept | 2;
        m_supported = 2;
        m_supportedText =
            StringPrintf("%d Virtual Destination ID%ssupported", m_supported, m_supported < 2 ? " " : "s ");
        break;
    case kSecondaryIDs:
        m_scratch.VDID_Impl = kept | 1;
        // The PE may report more secondary IDs, but at most two are taken: 5 gives 2, 1 gives 1.
        m_supported = std::min<uint16_t>(m_scratch.VDID_NumSecondaryIDs, 2);
        m_supportedText = StringPrintf("%d Virtual Destination IDs supported", m_supported);
        break;
    case kDisabled:
        m_scratch.VDID_Impl = kept;
        m_supported = 0;
        m_supportedText.clear();
        break;
    }
}

std::string CDialogVDIDsLogic::FormatList()
{
    std::string text;
    // Comma and blank are both separators for TakePieces, which skips the empty piece between
    // them, so this text can be read back.
    for (uint16_t i = 0; i < Count() && i < CPEPrimitive::kMaxVDIDs; ++i)
        text += (text.empty() ? "" : ", ") + StringPrintf(Large() ? "%04Xh" : "%02Xh", Slots()[i]);
    return text;
}

std::vector<uint16_t> CDialogVDIDsLogic::IDsOfOthers() const
{
    std::vector<uint16_t> ids;
    // The target is recognised by its address, so it has to be the very object held in the list,
    // not a copy.
    for (const auto& pe : *m_pes)
        if (pe.get() != m_target && !pe->IsDeleted())
            IDsOf(*pe, Large(), ids);
    return ids;
}

// The pieces of the text as IDs, at most as many as the mode allows; the probe's ID (all ones) and
// IDs the PE already answers to by its own ID or twice in the list are refused.
bool CDialogVDIDsLogic::TakePieces(const std::string& text, std::vector<uint16_t>& ids) const
{
    const uint32_t highest = Large() ? 0xFFFF : 0xFF;
    const uint16_t own = Large() ? m_target->LongDestID : m_target->ShortDestID;
    size_t at = 0;
    while (at < text.size())
    {
        const size_t end = std::min(text.find_first_of(",;. ", at), text.size());
        const std::string piece = text.substr(at, end - at);
        at = end + 1;
        if (piece.empty())
            continue;
        // Checked before parsing: with two supported, "1,2,x" shows the notice, keeps 1 and 2 and
        // succeeds, because x is never parsed.
        if (ids.size() >= m_supported)
        {
            Say(StringPrintf("Too many VDIDs have been defined. All but the first %d will be ignored.",
                             m_supported),
                "Please Note", MB_OK | MB_ICONINFORMATION);
            break;
        }
        uint32_t value = 0;
        if (!ParseDwordEntry(piece, &value, true))
        {
            Say(StringPrintf("Invalid VDID format for '%s'", piece.c_str()), "Input Error",
                MB_OK | MB_ICONERROR);
            return false;
        }
        if (value > highest)
        {
            Say(StringPrintf("DestID %s is too big.", piece.c_str()), "Input Error", MB_OK | MB_ICONERROR);
            return false;
        }
        const bool own_id = m_target->UsesDestID && value == own;
        if (value == highest || own_id || std::find(ids.begin(), ids.end(), value) != ids.end())
        {
            Say(StringPrintf("Destination ID %Xh cannot be used as a virtual destination ID of this PE.",
                             value),
                "Input Error", MB_OK | MB_ICONERROR);
            return false;
        }
        ids.push_back(uint16_t(value));
    }
    return true;
}

bool CDialogVDIDsLogic::Ok(const std::string& text)
{
    std::vector<uint16_t> ids;
    // Separators alone count as blank. Text in a mode without VDIDs gives a warning and an empty
    // list, so OK then stores a count of 0.
    const bool blank = text.find_first_not_of(" ,;.") == std::string::npos;
    if (!blank && m_supported == 0)
        ShowMessage("Defined VDIDs will be ignored.");
    else if (!TakePieces(text, ids))
        return false;
    const std::vector<uint16_t> others = IDsOfOthers();
    for (uint16_t id : ids)
        if (std::find(others.begin(), others.end(), id) != others.end())
        {
            Say(StringPrintf("Destination ID %Xh is already in use by another PE.", id), "Input Error",
                MB_OK | MB_ICONERROR);
            return false;
        }
    Count() = uint16_t(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        Slots()[i] = ids[i];
    CopyVDIDs(m_scratch, *m_target);
    return true;
}

// Free IDs are searched upwards from the PE's own ID + 1 to the highest usable one (FEh or FFFEh), then
// from 1 up to the start; the PE's own ID is in use, so it is never handed out again.
bool CDialogVDIDsLogic::ChooseUniqueIDs()
{
    const bool large = Large();
    const uint32_t top = large ? 0xFFFE : 0xFE;
    std::vector<uint16_t> used = IDsOfOthers();
    if (m_target->UsesDestID)
        used.push_back(large ? m_target->LongDestID : m_target->ShortDestID);
    std::set<uint32_t> inUse(used.begin(), used.end());
    const uint32_t own = large ? m_target->LongDestID : m_target->ShortDestID;
    // With small IDs and own ID 10h the search runs from 11h to FEh, then from 1 to 10h; with FEh
    // it starts at 1 and the second loop has nothing to do.
    const uint32_t from = m_target->UsesDestID && own < top ? own + 1 : 1;
    auto freeID = [&](uint32_t& out)
    {
        for (uint32_t id = from; id <= top; ++id)
            if (!inUse.count(id))
                return out = id, true;
        for (uint32_t id = 1; id < from; ++id)
            if (!inUse.count(id))
                return out = id, true;
        return false;
    };
    // Worked on as a copy, so that running out of IDs halfway leaves the scratch list as it was.
    std::array<uint16_t, CPEPrimitive::kMaxVDIDs> slots = Slots();
    for (uint16_t i = 0; i < m_supported && i < CPEPrimitive::kMaxVDIDs; ++i)
    {
        uint32_t id = i < Count() ? slots[i] : 0;
        // A listed ID is kept unless it is 0, taken or a repeat; slots past the old count start at
        // 0 and so get a free ID. With the list 20h, 20h the second is replaced, since the first
        // was just added to inUse.
        if (id == 0 || inUse.count(id))
            if (!freeID(id))
            {
                Say("Could not find enough unused IDs in the network.", "Error", MB_OK | MB_ICONERROR);
                return false;
            }
        slots[i] = uint16_t(id);
        inUse.insert(id);
    }
    m_scratch.VDID_Impl |= 0x8000;
    Slots() = slots;
    Count() = m_supported;
    m_editText = FormatList();
    return true;
}
