/*
 * Edits the routing tables of one switch in the map and moves them to and from the device. The
 * chosen index becomes a slot of the PE, and viewing, editing and transfers go through that slot.
 * Edits set the modified flags through MarkEdited, a successful transfer clears the table's flag,
 * and Close offers the tables that still have it. Transfers first get an address for the switch
 * and stop if there is none.
 */
#include "RoutingTableEditorLogic.h"

#include "NetworkModel.h"
#include "NumberNotation.h"
#include "RioHal.h"
#include "RoutingTableDlgLogic.h"
#include "StatusText.h"
#include "StringPrintf.h"
#include "SwitchAddress.h"
#include "UserPrompt.h"
#include "WaitCursor.h"

#include <algorithm>

namespace
{
// Goes to the device call in place of a slot number when the switch has one table for its ports.
constexpr uint8_t kSharedTable = 0xFF;
constexpr const char* kDownloadQuestion = "Do you want to download modified tables to the switch?";

std::string TypeText(const CRouteEntry& e)
{
    switch (e.Type)
    {
    case CRouteEntry::kPortRoute:
        return "Port Route";
    case CRouteEntry::kMulticastRoute:
        return "Multicast";
    case CRouteEntry::kSpecialRoute:
        return StringPrintf("Special %d", e.SpecialType);
    default:
        return "";
    }
}
} // namespace

CRoutingTableEditorLogic::CRoutingTableEditorLogic(CRioHal& hal, CNetworkModel& model, CPEPrimitive* pe,
                                                   const bool& connected)
    : m_hal(hal), m_model(model), m_pe(pe), m_connected(connected)
{
}

std::vector<std::string> CRoutingTableEditorLogic::TableNames() const
{
    if (!m_pe)
        return {};
    if (!m_pe->HasPerPortRoutingTables)
        return {"All Ports"};
    std::vector<std::string> names;
    // The port count is clamped because it sizes the list: a count of -1 gives no names instead of
    // a bad loop bound, and Close uses the same limits for its slots.
    const int ports = std::clamp(m_pe->NumLocalPorts, 0, CPEPrimitive::kMaxPorts);
    for (int p = 0; p < ports; ++p)
        names.push_back(StringPrintf("Port %d", p));
    return names;
}

bool CRoutingTableEditorLogic::CanChooseTable() const
{
    return m_pe && m_pe->HasPerPortRoutingTables;
}

void CRoutingTableEditorLogic::ChooseTable(int index)
{
    // An index outside the list, such as a combo's -1 for no selection, leaves the previous choice
    // standing.
    if (index >= 0 && index < int(TableNames().size()))
        m_index = index;
}

int CRoutingTableEditorLogic::Slot() const
{
    // A switch with a shared table keeps it in slot 0, whatever m_index says.
    return m_pe && m_pe->HasPerPortRoutingTables ? m_index : 0;
}

uint8_t CRoutingTableEditorLogic::Selector(int slot) const
{
    // There is no null check here: callers must have tested m_pe.
    return m_pe->HasPerPortRoutingTables ? uint8_t(slot) : kSharedTable;
}

CRoutingTable* CRoutingTableEditorLogic::Table() const
{
    return m_pe ? m_pe->GetRoutingTable(Slot()) : nullptr;
}

std::vector<CRoutingTableEditorLogic::Row> CRoutingTableEditorLogic::Rows() const
{
    std::vector<Row> rows;
    if (const CRoutingTable* table = Table())
        for (int n = 0; n < table->GetRouteCount(); ++n)
            rows.push_back(EditTexts(n));
    return rows;
}

CRoutingTableEditorLogic::Row CRoutingTableEditorLogic::EditTexts(int row) const
{
    const CRoutingTable* table = Table();
    const CRouteEntry* e = table ? table->EntryAt(row) : nullptr;
    // No table, or no entry at that row, gives three empty texts.
    if (!e)
        return {};
    return {TypeText(*e), CRoutingTableDlgLogic::DestIDText(e->DestID), StringPrintf("%d", e->Port)};
}

void CRoutingTableEditorLogic::MarkEdited(CRoutingTable& table)
{
    table.SetModified();
    m_model.Modified = true;
}

bool CRoutingTableEditorLogic::Update(const std::string& destIDText, const std::string& portText)
{
    if (!m_pe)
        return false;
    uint32_t id = 0;
    uint32_t port = 0;
    // The ID is read in the program's default base, the port in decimal: with base 16, "10" means
    // 16 as an ID and ten as a port.
    const int base = GetDefaultBase();
    if (!ParseDwordEntry(destIDText, &id, true, base) || !ParseDwordEntry(portText, &port, true, 10))
        return false;
    // The limit is 255 or 65535, depending on the ID size. It has to be checked before SetRoute,
    // where the cast to 16 bits would turn 65536 into 0.
    const uint32_t maxID = SwitchAddress::AllOnesID();
    if (id > maxID)
    {
        ShowMessage(StringPrintf("The destination ID must lie between 0 and %s.",
                                 CRoutingTableDlgLogic::DestIDText(maxID).c_str()));
        return false;
    }
    // At least one port is assumed, so port 0 is accepted even when the PE reports none. With 8
    // ports the range is 0 to 7.
    const int ports = std::clamp(m_pe->NumLocalPorts, 1, CPEPrimitive::kMaxPorts);
    if (port >= uint32_t(ports))
    {
        ShowMessage(StringPrintf("The egress port must lie between 0 and %d.", ports - 1));
        return false;
    }
    // Created after both checks, so a refused entry does not leave an empty table in a slot that
    // had none.
    CRoutingTable* table = m_pe->GetOrCreateRoutingTable(Slot());
    table->SetRoute(uint16_t(id), uint8_t(port), CRouteEntry::kPortRoute, 0, true);
    MarkEdited(*table);
    return true;
}

bool CRoutingTableEditorLogic::DeleteEntry(int row)
{
    CRoutingTable* table = Table();
    // A row that could not be removed leaves both modified flags alone.
    if (!table || !table->RemoveRoute(row))
        return false;
    MarkEdited(*table);
    return true;
}

void CRoutingTableEditorLogic::DeleteAll()
{
    if (CRoutingTable* table = Table())
    {
        table->RemoveAll();
        // Marked even if the table was already empty, so Close offers to write the empty table to
        // the device.
        MarkEdited(*table);
    }
}

bool CRoutingTableEditorLogic::Address(SwitchAddress& to) const
{
    // A switch not addressed by destination ID needs a route programmed for the transfer; for
    // others the map's tables give the address. Callers check m_pe first.
    if (!m_pe->UsesDestID)
        return to.Program(m_hal, m_model, *m_pe, "Unable to configure routing tables.\n");
    return to.Find(m_model, *m_pe, "Unable to find a route to that PE.\n");
}

bool CRoutingTableEditorLogic::Upload()
{
    if (!m_pe)
        return false;
    CWaitCursor wait;
    SwitchAddress to;
    if (!Address(to))
        return false;
    const int slot = Slot();
    // Read into a local table, so a transfer that fails halfway does not overwrite the one in the
    // map.
    CRoutingTable read;
    const int32_t status = m_hal.GetRoutingTable(m_pe->VendorID, m_pe->DeviceID, 0, to.DestID,
                                                 uint8_t(to.HopCount), Selector(slot), read);
    if (status != 0)
    {
        ShowMessage("Unable to upload the routing table.\n\n" + StatusCodeToText(status));
        return false;
    }
    // The table now equals the device's, so Close must not offer it. The map itself has changed
    // all the same and is marked below.
    read.ClearModified();
    *m_pe->GetOrCreateRoutingTable(slot) = read;
    m_model.Modified = true;
    uint8_t port = 0;
    // Failing to read the default port does not fail the upload. The stored port is cleared
    // instead, as it may no longer match the device.
    if (m_hal.GetDefaultPort(m_pe->VendorID, m_pe->DeviceID, 0, to.DestID, uint8_t(to.HopCount), port) == 0)
        m_pe->SetDefaultPort(port);
    else
        m_pe->ClearDefaultPort();
    return true;
}

bool CRoutingTableEditorLogic::DownloadSlot(const SwitchAddress& to, int slot)
{
    CRoutingTable* table = m_pe->GetRoutingTable(slot);
    // A slot without a table is written as an empty one, which removes the routes the device has
    // there.
    const CRoutingTable empty;
    const int32_t status =
        m_hal.PutRoutingTable(m_pe->VendorID, m_pe->DeviceID, 0, to.DestID, uint8_t(to.HopCount),
                              Selector(slot), table ? *table : empty, false);
    if (status != 0)
    {
        ShowMessage(StatusCodeToText(status));
        return false;
    }
    // Cleared after a successful write, so a table that failed is offered again at the next Close.
    if (table)
        table->ClearModified();
    return true;
}

bool CRoutingTableEditorLogic::Download()
{
    if (!m_pe)
        return false;
    CWaitCursor wait;
    SwitchAddress to;
    return Address(to) && DownloadSlot(to, Slot());
}

bool CRoutingTableEditorLogic::Close()
{
    // Without a connection there is nothing to download to, so the editor closes without asking
    // and the tables keep their modified flags.
    if (!m_connected || !m_pe)
        return true;
    // Only modified tables are offered: writing a table never uploaded would wipe the device's.
    std::vector<int> modified;
    const int slots =
        m_pe->HasPerPortRoutingTables ? std::clamp(m_pe->NumLocalPorts, 0, CPEPrimitive::kMaxPorts) : 1;
    for (int slot = 0; slot < slots; ++slot)
        if (const CRoutingTable* table = m_pe->GetRoutingTable(slot); table && table->IsModified())
            modified.push_back(slot);
    if (modified.empty())
        return true;
    // Cancel keeps the editor open. No closes it and leaves the tables modified, so the question
    // comes again next time.
    const int32_t answer = ShowMessage(kDownloadQuestion, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES)
    {
        CWaitCursor wait;
        SwitchAddress to;
        // One address serves the whole run, and the first failure ends it. If slots 1, 4 and 6 are
        // modified and 4 fails, 1 is cleared while 4 and 6 stay modified; the editor closes in
        // either case.
        if (Address(to))
            for (int slot : modified)
                if (!DownloadSlot(to, slot))
                    break;
    }
    return true;
}
