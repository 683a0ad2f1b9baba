// The scan sequence: destination IDs tried, in order, when a PE does not answer the probe ID.
#include "DiscoveryState.h"
#include "NetworkContainer.h"

#include <algorithm>
#include <cstring>

void DeleteScanID(uint32_t ulID)
{
    std::vector<uint32_t>& scan = TWFM_Discovery().scanSequence;
    const auto it = std::find(scan.begin(), scan.end(), ulID);
    if (it == scan.end())
        return;
    LogDiscoveryText("Deleting ID %d from scan sequence\n", static_cast<int>(ulID));
    scan.erase(it);
}

// At the front; the sequence keeps its first 1000 IDs.
void InsertScanID(uint32_t ulID)
{
    std::vector<uint32_t>& scan = TWFM_Discovery().scanSequence;
    DeleteScanID(ulID);
    LogDiscoveryText("Inserting ID %d into scan sequence\n", static_cast<int>(ulID));
    scan.insert(scan.begin(), ulID);
    if (scan.size() > TWFM_DISC_MAX_SCAN_IDS)
        scan.resize(TWFM_DISC_MAX_SCAN_IDS);
}

void InitScanSequence(const RioNetwork* pNetwork)
{
    DiscoveryState& s = TWFM_Discovery();
    LogDiscoveryText("InitScanSequence\n");
    s.scanSequence.clear();
    for (uint32_t i = 0; pNetwork && pNetwork->pPEs && i < pNetwork->ulNumPEs; ++i)
    {
        const RioPE& pe = pNetwork->pPEs[i];
        if (pe.ulHasDestID)
            InsertScanID(s.LongIDs() ? pe.wLongDestID : pe.wDestID);
    }
}

void AddOldNetworkIDs(const RioPE* pParent, uint32_t ulParentPort)
{
    const DiscoveryState& s = TWFM_Discovery();
    RioNetwork* old = s.pOldNetwork;
    LogDiscoveryText("Finding the ID of a PE on the same port of the same device in the old network...\n");
    for (uint32_t i = 0; old && old->pPEs && i < old->ulNumPEs; ++i)
    {
        const RioPE& candidate = old->pPEs[i];
        LogDiscoveryText("Compare: '%s' with '%s'\n", candidate.szUniqueID, pParent->szUniqueID);
        if (std::strncmp(candidate.szUniqueID, pParent->szUniqueID, sizeof candidate.szUniqueID) != 0)
            continue;
        LogDiscoveryText("There is a PE that matches the parent PE in the old network.\n");
        uint32_t farPE = 0;
        uint32_t farPort = 0;
        if (!FindConnectionAtPort(old, i, ulParentPort, &farPE, &farPort))
            return;
        const RioPE* far = GetPE(old, farPE);
        if (!far)
            return;
        LogDiscoveryText("There is a PE in the old network on that port.\n");
        if (far->ulHasDestID)
        {
            InsertScanID(s.LongIDs() ? far->wLongDestID : far->wDestID);
            InsertScanID(s.LongIDs() ? far->wOrigLongDestID : far->wOrigDestID);
        }
        return;
    }
}

void LogScanSequence()
{
    LogDiscoveryText("Scan Sequence: ");
    for (uint32_t id : TWFM_Discovery().scanSequence)
        LogDiscoveryText("%Xh ", id);
    LogDiscoveryText("\n");
}
