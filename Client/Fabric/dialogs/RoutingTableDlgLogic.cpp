/*
 * Turns a routing table into the text lines, button caption, red flag and fixed width that a
 * pop-up shows. SetRoutingTable rebuilds this state on each call and the getters read it, so later
 * edits to the table do not show until it is called again.
 */
#include "RoutingTableDlgLogic.h"

#include "NumberNotation.h"
#include "RoutingTable.h"
#include "SettingsStore.h"
#include "StringPrintf.h"

std::string CRoutingTableDlgLogic::DestIDText(uint32_t id)
{
    switch (GetDefaultBase())
    {
    case 2:
        return DwordToBinaryText(id, GetDefaultDestIDSize() == 16 ? 16 : 8) + "b";
    case 16:
        // Hexadecimal has no leading zeros: ID 26 gives "1Ah".
        return StringPrintf("%Xh", id);
    default:
        return StringPrintf("%u", id);
    }
}

void CRoutingTableDlgLogic::SetRoutingTable(const CRoutingTable* table, const std::string& caption,
                                            std::optional<uint8_t> defaultPort)
{
    m_lines.clear();
    // Reset before the null check, so a window that showed binary IDs falls back to its own width.
    m_width = 0;
    if (!table)
    {
        m_button = "Close";
        m_lines.push_back("No routes");
        m_red = false;
        return;
    }
    m_button = caption;
    if (defaultPort)
        m_lines.push_back(StringPrintf("  ? >> %d", *defaultPort));
    for (int n = 0; n < table->GetRouteCount(); ++n)
    {
        const CRouteEntry& e = *table->EntryAt(n);
        const std::string id = DestIDText(e.DestID);
        // An entry of another type than these three gets no line.
        if (e.Type == CRouteEntry::kPortRoute)
            m_lines.push_back(StringPrintf("  %s >> %d", id.c_str(), e.Port));
        else if (e.Type == CRouteEntry::kMulticastRoute)
            m_lines.push_back(StringPrintf("  %s >> Mask %d", id.c_str(), e.Port));
        else if (e.Type == CRouteEntry::kSpecialRoute)
            m_lines.push_back(StringPrintf("  %s >> ?%d", id.c_str(), e.Port));
    }
    if (GetDefaultBase() == 2)
        m_width = GetDefaultDestIDSize() == 16 ? 160 : 100;
    m_red = table->IsModified();
}
