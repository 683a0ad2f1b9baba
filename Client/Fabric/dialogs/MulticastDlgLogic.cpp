/*
 * Edits a working copy of a switch's multicast masks and writes it to the device. The mask on
 * screen lives in m_ids and m_selected; LoadMask fills them from m_working and SaveMask puts them
 * back, which has to happen before the copy is used as a whole. A download empties the masks on
 * the switch, deletes the associations known from the PE, writes the new masks, stores the copy in
 * the PE and then adds routes where the switch needs them. m_modified follows the user's edits and
 * is cleared by a complete download.
 */
#include "MulticastDlgLogic.h"

#include "NetworkModel.h"
#include "NumberNotation.h"
#include "RioHal.h"
#include "StringPrintf.h"
#include "SwitchAddress.h"
#include "UserPrompt.h"
#include "WorkingDlg.h"

#include <algorithm>
#include <optional>

namespace
{
// Operation codes: kDeleteAllPorts and kAddPort go to MulticastMaskOp, kDeleteAssociation and
// kAssociate to MulticastAssocOp.
constexpr uint32_t kDeleteAllPorts = 4;
constexpr uint32_t kAddPort = 1;
constexpr uint32_t kDeleteAssociation = 2;
constexpr uint32_t kAssociate = 3;
// Table selector passed to RouteAddEntry when the switch has no routing table per port.
constexpr uint8_t kSharedTable = 0xFF;
constexpr size_t kMaxMaskPorts = 256;
constexpr const char* kCancelled = "The download was cancelled.\n";
constexpr const char* kPartlyWritten =
    "\nThe switch now holds only part of the multicast configuration; download it again.";

// Keeps the count usable as a loop bound: a negative number of ports becomes 0, one above
// kMaxPorts is cut to it.
int PortCount(const CPEPrimitive& pe)
{
    return std::clamp(pe.NumLocalPorts, 0, CPEPrimitive::kMaxPorts);
}
} // namespace

// The port lines are built before LoadMask runs, because LoadMask sizes the selection from them.
CMulticastDlgLogic::CMulticastDlgLogic(CRioHal& hal, CNetworkModel& model, CPEPrimitive& pe,
                                       const bool& connected)
    : m_hal(hal), m_model(model), m_pe(pe), m_connected(connected), m_working(pe.Multicast),
      m_base(GetDefaultBase())
{
    for (int p = 0; p < PortCount(pe); ++p)
    {
        int32_t other = -1;
        const CPEPrimitive* far = model.ActiveConnections.FindByPort(pe.GetID(), p, &other)
                                      ? model.ActivePEs.FindByID(other)
                                      : nullptr;
        // A link to an unknown or null PE counts as not connected, so SelectConnected leaves such
        // a port out.
        const bool connectedPort =
            far && (far->TypeFlags & (CPEPrimitive::kUnknown | CPEPrimitive::kNull)) == 0;
        m_ports.push_back({StringPrintf(connectedPort ? "Port %d\tConnected" : "Port %d\t(Not Connected)", p),
                           connectedPort});
    }
    LoadMask();
}

std::string CMulticastDlgLogic::Title() const
{
    return m_pe.CommonName + " - Multicast Configuration Dialog";
}

std::vector<std::string> CMulticastDlgLogic::MaskNames() const
{
    std::vector<std::string> names;
    for (int m = 0; m < m_working.MaxMasks; ++m)
        names.push_back(StringPrintf("Mask %d", m));
    return names;
}

// The order matters: SaveMask files the screen under m_mask, so the number may change only after
// it, or the edits would land in the newly chosen mask.
void CMulticastDlgLogic::ChooseMask(int mask)
{
    SaveMask();
    m_mask = mask;
    LoadMask();
}

// m_mask is a mask number, which FindMask turns into a position in the working copy. A mask
// without an entry shows no IDs and no ports.
void CMulticastDlgLogic::LoadMask()
{
    m_ids.clear();
    m_selected.assign(m_ports.size(), false);
    const CMulticastMask* mask = m_working.GetMask(m_working.FindMask(m_mask));
    if (!mask)
        return;
    for (int32_t id : mask->DestIDs)
        m_ids.push_back(uint32_t(id));
    for (int32_t port : mask->Ports)
        if (port >= 0 && size_t(port) < m_selected.size())
            m_selected[size_t(port)] = true;
}

// Replaces the entry of the mask instead of merging into it, so that removed IDs and ports
// disappear. A mask with neither IDs nor ports gets no entry at all.
void CMulticastDlgLogic::SaveMask()
{
    if (const int at = m_working.FindMask(m_mask); at >= 0)
        m_working.RemoveMask(at);
    const bool anyPort = std::find(m_selected.begin(), m_selected.end(), true) != m_selected.end();
    if (m_ids.empty() && !anyPort)
        return;
    const int at = m_working.AddMask(m_mask);
    for (uint32_t id : m_ids)
        m_working.AddMaskDestID(at, int32_t(id));
    for (size_t p = 0, added = 0; p < m_selected.size() && added < kMaxMaskPorts; ++p)
        if (m_selected[p])
        {
            m_working.AddMaskPort(at, int32_t(p));
            ++added;
        }
}

std::vector<std::string> CMulticastDlgLogic::IDTexts() const
{
    std::vector<std::string> texts;
    for (uint32_t id : m_ids)
        texts.push_back(FormatDwordText(m_base, id, 16, true));
    return texts;
}

// Tests only that the text is a number. The range is left to Add, so text accepted here can still
// be refused there.
bool CMulticastDlgLogic::CanAdd(const std::string& text)
{
    uint32_t value = 0;
    return ParseDwordEntry(text, &value, false);
}

bool CMulticastDlgLogic::Add(const std::string& text)
{
    uint32_t id = 0;
    if (!ParseDwordEntry(text, &id, false) || id > SwitchAddress::AllOnesID())
    {
        ShowMessage("Invalid Destination ID.");
        return false;
    }
    // An ID already in the list counts as success but changes nothing, so it does not set
    // m_modified.
    if (std::find(m_ids.begin(), m_ids.end(), id) == m_ids.end())
    {
        m_ids.push_back(id);
        m_modified = true;
    }
    return true;
}

// A row outside the list, such as -1, is ignored.
void CMulticastDlgLogic::Remove(int row)
{
    if (row >= 0 && size_t(row) < m_ids.size())
    {
        m_ids.erase(m_ids.begin() + row);
        m_modified = true;
    }
}

void CMulticastDlgLogic::ClearIDs()
{
    m_ids.clear();
    m_modified = true;
}

// Marks the dialog modified even if the port already had this state; m_modified records that an
// edit was made, while Store compares the contents.
void CMulticastDlgLogic::SelectPort(int port, bool on)
{
    if (port >= 0 && size_t(port) < m_selected.size())
    {
        m_selected[size_t(port)] = on;
        m_modified = true;
    }
}

void CMulticastDlgLogic::SelectAll()
{
    m_selected.assign(m_ports.size(), true);
    m_modified = true;
}

void CMulticastDlgLogic::SelectNone()
{
    m_selected.assign(m_ports.size(), false);
    m_modified = true;
}

void CMulticastDlgLogic::SelectConnected()
{
    for (size_t p = 0; p < m_ports.size(); ++p)
        m_selected[p] = m_ports[p].Connected;
    m_modified = true;
}

void CMulticastDlgLogic::Store()
{
    // Compares first, so that closing with unchanged masks does not mark the map as modified.
    if (!(m_pe.Multicast == m_working))
    {
        m_pe.Multicast = m_working;
        m_model.Modified = true;
    }
}

// SaveMask comes first because the download and Store both work from m_working. Store runs
// whatever the answer or the outcome of the download, so the PE takes over the edited masks in
// each case.
void CMulticastDlgLogic::Ok()
{
    SaveMask();
    if (m_modified && m_connected && ShowMessage("Do you want to update the PE?", MB_YESNO) == IDYES)
        Download();
    Store();
}

// For failures after writing may have begun. Setting m_modified makes OK offer the download again,
// and the constant false lets callers return the call directly.
bool CMulticastDlgLogic::Fail(const std::string& text)
{
    ShowMessage(text + kPartlyWritten);
    m_modified = true;
    return false;
}

// Port 0 stands alone when associations are not per port. With them and four ports the list is 0,
// 1, 2, 3, so each ID of a mask costs four transactions.
std::vector<uint8_t> CMulticastDlgLogic::AssociationPorts() const
{
    // With per-port association a destination ID belongs to a mask for packets entering on one port:
    // associate it on every port, so that the mask serves senders anywhere.
    std::vector<uint8_t> ports{0};
    if (m_working.PerPortAssociation)
        for (int p = 1; p < PortCount(m_pe); ++p)
            ports.push_back(uint8_t(p));
    return ports;
}

// Walks the masks stored in the PE, not the working copy, so that IDs the user has removed are
// deleted too. It must therefore run before Store overwrites them.
bool CMulticastDlgLogic::DeleteOldAssociations(const SwitchAddress& to)
{
    const uint32_t large = SwitchAddress::LargeIDs() ? 1 : 0;
    for (int m = 0; m < m_pe.Multicast.GetMaskCount(); ++m)
    {
        const CMulticastMask& mask = *m_pe.Multicast.GetMask(m);
        for (int32_t id : mask.DestIDs)
            for (uint8_t port : AssociationPorts())
                if (Stopped())
                    return Fail(kCancelled);
                else if (m_hal.MulticastAssocOp(m_pe.VendorID, m_pe.DeviceID, 0, to.DestID,
                                                uint8_t(to.HopCount), kDeleteAssociation, large, 0,
                                                uint16_t(id), uint16_t(mask.MaskID), port, nullptr) != 0)
                    return Fail(
                        StringPrintf("Unable to delete the association of destination ID %d to mask %d.\n",
                                     id, mask.MaskID));
    }
    return true;
}

// Only adds, and so relies on DownloadSteps having emptied the masks and deleted the old
// associations. Within a mask the ports go first, so an ID is associated with a mask that already
// has its ports.
bool CMulticastDlgLogic::WriteMasks(const SwitchAddress& to)
{
    const uint32_t large = SwitchAddress::LargeIDs() ? 1 : 0;
    for (int m = 0; m < m_working.GetMaskCount(); ++m)
    {
        const CMulticastMask& mask = *m_working.GetMask(m);
        for (int32_t port : mask.Ports)
            if (Stopped())
                return Fail(kCancelled);
            else if (m_hal.MulticastMaskOp(m_pe.VendorID, m_pe.DeviceID, 0, to.DestID, uint8_t(to.HopCount),
                                           kAddPort, uint16_t(mask.MaskID), uint8_t(port), nullptr) != 0)
                return Fail(StringPrintf("Unable to add port %d to mask %d.\n", port, mask.MaskID));
        for (int32_t id : mask.DestIDs)
            for (uint8_t port : AssociationPorts())
                if (Stopped())
                    return Fail(kCancelled);
                else if (m_hal.MulticastAssocOp(m_pe.VendorID, m_pe.DeviceID, 0, to.DestID,
                                                uint8_t(to.HopCount), kAssociate, large, 0, uint16_t(id),
                                                uint16_t(mask.MaskID), port, nullptr) != 0)
                    return Fail(
                        StringPrintf("Unable to associate destination ID %d to mask %d.\n", id, mask.MaskID));
    }
    return true;
}

// Routes each multicast ID to its mask number, both in the PE's table and on the device. With
// per-port tables this is repeated for every port, the slot being the selector; otherwise slot 0
// is written once through kSharedTable.
bool CMulticastDlgLogic::WriteRoutes(const SwitchAddress& to)
{
    const bool perPort = m_pe.HasPerPortRoutingTables;
    const int tables = perPort ? PortCount(m_pe) : 1;
    for (int slot = 0; slot < tables; ++slot)
    {
        CRoutingTable& table = *m_pe.GetOrCreateRoutingTable(slot);
        // Taken before SetRoute touches the table, as edits made earlier could not be told from
        // this download's own changes afterwards.
        const bool wasModified = table.IsModified();
        const uint8_t selector = perPort ? uint8_t(slot) : kSharedTable;
        for (int m = 0; m < m_working.GetMaskCount(); ++m)
        {
            const CMulticastMask& mask = *m_working.GetMask(m);
            for (int32_t id : mask.DestIDs)
            {
                if (Stopped())
                    return Fail(kCancelled);
                table.SetRoute(uint16_t(id), uint8_t(mask.MaskID), CRouteEntry::kMulticastRoute, 0, true);
                if (m_hal.RouteAddEntry(m_pe.VendorID, m_pe.DeviceID, 0, to.DestID, uint8_t(to.HopCount),
                                        selector, uint16_t(id), uint8_t(mask.MaskID),
                                        CRouteEntry::kMulticastRoute, 0) != 0)
                    return Fail(
                        StringPrintf("Unable to add the multicast route of destination ID %d to mask %d.\n",
                                     id, mask.MaskID));
            }
        }
        // Every route written: the table is as the device holds it unless it was edited before.
        if (!wasModified)
            table.ClearModified();
    }
    return true;
}

// Every transaction of a download comes after this: the window stays answering and Cancel stops the
// download between two transactions.
bool CMulticastDlgLogic::Stopped()
{
    if (!m_progress)
        return false;
    m_progress->AddDetailLine("");
    return m_progress->Cancelled();
}

bool CMulticastDlgLogic::Download(CWorkingDlg* progress)
{
    std::optional<CWorkingDlg> own;
    // A window passed in is used as it is; the Cancel button is switched on only for the window
    // made here. The optional keeps that window alive until the function returns.
    if (!progress)
    {
        own.emplace("Downloading multicast configuration.  Please wait...");
        own->ShowCancelButton(true);
        progress = &*own;
    }
    m_progress = progress;
    const bool done = DownloadSteps();
    // The window may be gone after the return, so the pointer must not outlive the download.
    m_progress = nullptr;
    return done;
}

bool CMulticastDlgLogic::DownloadSteps()
{
    SwitchAddress to;
    // Returns without Fail, because no mask has been touched yet and the text about a partly
    // written configuration would not apply.
    if (!to.Program(m_hal, m_model, m_pe,
                    "Unable to configure routing tables in order to reach the switch.\n"))
        return false;
    SaveMask();
    // Covers every mask number the switch has, not just those in the working copy, so that a mask
    // emptied in the dialog loses its ports on the device as well.
    for (int m = 0; m < m_working.MaxMasks; ++m)
        if (Stopped())
            return Fail(kCancelled);
        else if (m_hal.MulticastMaskOp(m_pe.VendorID, m_pe.DeviceID, 0, to.DestID, uint8_t(to.HopCount),
                                       kDeleteAllPorts, uint16_t(m), 0, nullptr) != 0)
            return Fail("Unable to delete ports from current mask.\n");
    if (!DeleteOldAssociations(to) || !WriteMasks(to))
        return false;
    // Reached once masks and associations are written: from here the PE lists the associations
    // that the next download has to delete.
    Store();
    if (m_working.NeedsRoutes)
    {
        // Set before the routes are written, since WriteRoutes changes the PE's tables even if it
        // stops halfway.
        m_model.Modified = true;
        if (!WriteRoutes(to))
            return false;
    }
    m_modified = false;
    return true;
}
