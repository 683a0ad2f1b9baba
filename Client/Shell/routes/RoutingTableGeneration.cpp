/*
 * Replaces the routing tables of chosen switches by ones the TWFM library computes from the whole
 * active map. Generate drops the old tables, converts the map into the library's records, runs the
 * computation and copies the resulting route lists back into the model. During the run the library
 * reports through OnProgress, which opens a progress window for longer jobs. GenerateOne and
 * GenerateAll pick the switches and may hand the result to the transfer class for download.
 */
#include "RoutingTableGeneration.h"

#include "NetworkConversion.h"
#include "NetworkModel.h"
#include "RoutePool.h"
#include "RouteSearch.h"
#include "RoutingTable.h"
#include "RoutingTableTransfer.h"
#include "UserPrompt.h"
#include "WaitCursor.h"
#include "WorkingDlg.h"

#include <algorithm>

namespace
{
// A plain function, as the library's callback needs; user is the this pointer that Generate passes
// along.
uint32_t OnProgress(const char* text, uint32_t step, uint32_t total, void* user)
{
    return static_cast<CRoutingTableGeneration*>(user)->Progress(text, step, total);
}

// Copies the route lists of one record into the PE, slot by slot. A slot whose handle is -1, or
// whose count cannot be read, gets no table.
void TablesFromRecord(const RioPE& record, CPEPrimitive& pe)
{
    for (uint32_t slot = 0; slot < TWFM_MAX_PORTS; ++slot)
    {
        const int32_t handle = record.alRouteLists[slot];
        uint32_t count = 0;
        if (handle == -1 || TWFM_RT_GetRouteEntryCount(handle, &count) != 1)
            continue;
        const RouteEntry* entries = TWFM_RT_GetRouteEntries(handle);
        CRoutingTable* table = pe.GetOrCreateRoutingTable(int(slot));
        // Route types above 5 are stored as 5, so a type of 7 becomes 5.
        for (uint32_t i = 0; entries && i < count; ++i)
            table->SetRoute(entries[i].wDestID, entries[i].ucPort,
                            int32_t(std::min<uint32_t>(entries[i].ulType, 5)),
                            int32_t(entries[i].ulSpecialType), true);
        table->SetModified();
    }
}
} // namespace

CRoutingTableGeneration::CRoutingTableGeneration(CNetworkModel& model) : m_model(model) {}

CRoutingTableGeneration::~CRoutingTableGeneration() = default;

uint32_t CRoutingTableGeneration::Progress(const char* text, uint32_t step, uint32_t total)
{
    // Short runs never open the window.
    if (total <= 5)
        return 0;
    if (!m_working)
    {
        m_working = std::make_unique<CWorkingDlg>("Computing shortest hop routes between endpoints...");
        // Range and position are both capped at 65535: with 70000 steps the bar is full from step
        // 65535 on.
        m_working->SetProgressRange(2, 0, int32_t(std::min<uint32_t>(total, 0xFFFF)));
    }
    m_working->SetProgressPos(2, int32_t(std::min<uint32_t>(step, 0xFFFF)));
    m_working->SetStatusText(text ? text : "");
    return 1;
}

void CRoutingTableGeneration::Generate(const std::vector<int32_t>& pes)
{
    CWaitCursor wait;
    std::vector<uint32_t> indices;
    // IDs without a PE are dropped here, which lets the loops below dereference GetAt for every
    // entry of indices. Old tables go first, so a slot for which no routes are computed ends up
    // without a table instead of keeping stale routes.
    for (int32_t id : pes)
    {
        if (CPEPrimitive* pe = m_model.ActivePEs.GetAt(id))
        {
            for (int slot = 0; slot < int(TWFM_MAX_PORTS); ++slot)
                pe->RemoveRoutingTable(slot);
            indices.push_back(uint32_t(id));
        }
    }
    // The conversion takes the whole map, not just the listed PEs, because routes run across all
    // of it.
    NetworkContainer container;
    CNetworkConversion::ToContainer(m_model.ActivePEs, m_model.ActiveConnections, container);
    TWFM_RT_GenerateRoutingTables(container.Network.ulNumPEs, container.PEs.data(),
                                  container.Network.ulNumConns, container.Connections.data(), indices.data(),
                                  uint32_t(indices.size()), &OnProgress, this);
    // Closes the window, if one was opened, before any question is asked; the next run opens its
    // own.
    m_working.reset();
    // Records are looked up by PE ID, the same number that was passed to the library as index.
    for (uint32_t id : indices)
        TablesFromRecord(container.PEs[id], *m_model.ActivePEs.GetAt(int32_t(id)));
    m_model.Modified = true;
    if (RefreshPE)
        for (uint32_t id : indices)
            RefreshPE(*m_model.ActivePEs.GetAt(int32_t(id)));
}

void CRoutingTableGeneration::GenerateOne(CPEPrimitive& pe, bool connected, CRoutingTableTransfer& transfer)
{
    Generate({pe.GetID()});
    // Download gets no window and no skip answer, so the transfer opens its own window and asks
    // about unused ports itself.
    if (connected &&
        ShowMessage("The routing tables have been generated.\n\nDo you want to download them to the target?",
                    MB_YESNO | MB_ICONQUESTION) == IDYES)
        transfer.Download(pe);
}

void CRoutingTableGeneration::GenerateAll(bool connected, CRoutingTableTransfer& transfer)
{
    std::vector<int32_t> switches;
    for (const auto& pe : m_model.ActivePEs)
        if (pe->IsSwitch() && !pe->IsDeleted())
            switches.push_back(pe->GetID());
    Generate(switches);
    if (connected &&
        ShowMessage("Routing tables have been generated.\n\nDo you want to download them to the target?",
                    MB_YESNO | MB_ICONQUESTION) == IDYES)
        transfer.DownloadAll();
}
