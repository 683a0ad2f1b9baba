/*
 * Folds the boolean options into the single flag word the framework takes; the scan list and the
 * ID numbers are not part of it.
 */
#include "DiscoveryOptions.h"

#include "Discovery.h"

uint32_t DiscoveryOptions::Flags() const
{
    // An option takes effect only through its row here, so a new one needs both a member and a
    // row. The order of rows does not matter.
    const std::pair<bool, uint32_t> bits[] = {
        {Enumerate, TWFM_DISC_ENUMERATE},
        {UseLongDestIDs, TWFM_DISC_USE_LONG_DEST_IDS},
        {NoLocks, TWFM_DISC_NO_LOCKS},
        {BreakLocks, TWFM_DISC_BREAK_LOCKS},
        {IgnoreLocks, TWFM_DISC_IGNORE_LOCKS},
        {TryAllClockRates, TWFM_DISC_TRY_ALL_CLOCK_RATES},
        {ScanExistingPEIDs, TWFM_DISC_SCAN_EXISTING_PE_IDS},
        {SetDiscovered, TWFM_DISC_SET_DISCOVERED},
        {SetResponseTimeout, TWFM_DISC_SET_RESPONSE_TIMEOUT},
        {UploadRoutingTables, TWFM_DISC_UPLOAD_ROUTING_TABLES},
        {SkipUploadUnusedPorts, TWFM_DISC_SKIP_UPLOAD_UNUSED_PORTS},
        {SetLinkTimeout, TWFM_DISC_SET_LINK_TIMEOUT},
        {AssignVDIDs, TWFM_DISC_ASSIGN_VDIDS},
    };
    uint32_t flags = 0;
    for (const auto& [on, bit] : bits)
        flags |= on ? bit : 0;
    return flags;
}
