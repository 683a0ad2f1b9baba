/*
 * Moves routing tables between the model and the switches, one table slot at a time. Upload and
 * Download are thin fronts for Transfer, which settles the skip question, opens or borrows a
 * progress window, resolves the switch's address and then runs the loop for its direction.
 * TransferAll repeats this for each switch that is not deleted, with one window and one skip
 * answer for the whole run. In that shared window, bar 1 counts switches and bar 2 the tables of
 * the current switch.
 */
#include "RoutingTableTransfer.h"

#include "MapRouteResolver.h"
#include "NbMessageBox.h"
#include "NetworkModel.h"
#include "RioHal.h"
#include "RoutingTable.h"
#include "StatusText.h"
#include "StringPrintf.h"
#include "UserPrompt.h"
#include "WaitCursor.h"
#include "WorkingDlg.h"

#include <memory>
#include <optional>

namespace
{
// Selector sent to the device for a switch that has one table for all its ports.
constexpr uint8_t kSharedTable = 0xFF;

// Number of table slots to go through: one per local port, or slot 0 alone when the ports share a
// table.
int TableCount(const CPEPrimitive& pe)
{
    return pe.HasPerPortRoutingTables ? pe.NumLocalPorts : 1;
}

// The model keeps a shared table in slot 0, but the device is asked for it by 0xFF, so the slot
// number must not be sent as it is.
uint8_t Selector(const CPEPrimitive& pe, int slot)
{
    return pe.HasPerPortRoutingTables ? uint8_t(slot) : kSharedTable;
}

// The window of the caller, or one of the transfer's own that closes when the transfer ends.
class WindowFor
{
public:
    // m_own is filled only when no window is given, so the destructor closes a window made here
    // and leaves a caller's window open.
    WindowFor(CWorkingDlg* given, const char* caption)
    {
        if (!given)
            m_own = std::make_unique<CWorkingDlg>(caption);
        m_window = given ? given : m_own.get();
    }
    CWorkingDlg& operator*() const { return *m_window; }

private:
    std::unique_ptr<CWorkingDlg> m_own;
    CWorkingDlg* m_window = nullptr;
};

bool Address(CRioHal& hal, const CNetworkModel& model, const CPEPrimitive& pe, PEAddress& address)
{
    return CMapRouteResolver(hal, CMapRouteResolver::Mode::kByOwnID, model.ActivePEs, model.ActiveConnections)
        .Resolve(pe, address);
}
} // namespace

// Each direction has its own key, so an answer remembered for uploads does not decide downloads.
bool CRoutingTableTransfer::AskSkip(bool upload)
{
    CnbMessageBox box;
    return box.DoMessageBox(upload ? kSkipUploadKey : kSkipDownloadKey,
                            upload ? "Skip routing table upload for unused ports?"
                                   : "Skip routing table download for unused ports?",
                            MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// types is a mask, and one matching flag is enough. A port without a connection gives false, so
// the skip option does not leave it out.
bool CRoutingTableTransfer::PartnerIs(const CPEPrimitive& pe, int port, uint32_t types) const
{
    int32_t other = -1;
    if (!m_model.ActiveConnections.FindByPort(pe.GetID(), port, &other))
        return false;
    const CPEPrimitive* partner = m_model.ActivePEs.GetAt(other);
    return partner && (partner->TypeFlags & types) != 0;
}

bool CRoutingTableTransfer::Upload(CPEPrimitive& pe, CWorkingDlg* working, int skip)
{
    return Transfer(pe, working, skip, true);
}

bool CRoutingTableTransfer::Download(CPEPrimitive& pe, CWorkingDlg* working, int skip)
{
    return Transfer(pe, working, skip, false);
}

bool CRoutingTableTransfer::Transfer(CPEPrimitive& pe, CWorkingDlg* working, int skip, bool upload)
{
    // The question comes before the window opens. Only a negative skip asks; 0 and 1 are answers
    // already given.
    const bool skipUnused = skip < 0 ? AskSkip(upload) : skip != 0;
    WindowFor window(working, upload ? "Uploading routing tables. Please wait..."
                                     : "Downloading routing tables. Please wait...");
    CWaitCursor wait;
    (*window).SetProgressRange(2, 0, TableCount(pe));
    PEAddress address;
    // Without an address no table has been touched, so there is nothing to refresh.
    if (!Address(m_hal, m_model, pe, address))
        return false;
    bool done = false;
    if (upload)
    {
        // A failed upload still marks the model modified and refreshes the node, because slots
        // read before the failure have already been replaced. The default port is read only after
        // a complete upload.
        done = UploadTables(pe, address.destId, address.hopCount, skipUnused, *window);
        m_model.Modified = true;
        if (done)
            ReadDefaultPort(pe, address.destId, address.hopCount);
    }
    else
        done = DownloadTables(pe, address.destId, address.hopCount, skipUnused, *window);
    if (RefreshPE)
        RefreshPE(pe);
    return done;
}

// Each table is read into a local one and copied into the model only on success. If slot 2 fails,
// slots 0 and 1 hold the new tables and slot 2 keeps what it had.
bool CRoutingTableTransfer::UploadTables(CPEPrimitive& pe, uint32_t destId, uint8_t hops, bool skip,
                                         CWorkingDlg& working)
{
    const int count = TableCount(pe);
    for (int slot = 0; slot < count; ++slot)
    {
        // The bar steps before the skip test, so skipped slots count too and the bar reaches the
        // end of its range.
        working.StepProgress(2);
        working.SetStatusText(pe.HasPerPortRoutingTables
                                  ? StringPrintf("Uploading Table %d of %d", slot + 1, count)
                                  : std::string("Uploading table 1 of 1."));
        working.AddDetailLine("");
        // Only ports linked to a kNull partner are left out here; a download also leaves out
        // kUnknown partners.
        if (pe.HasPerPortRoutingTables && skip && PartnerIs(pe, slot, CPEPrimitive::kNull))
            continue;
        CRoutingTable table;
        const int32_t status =
            m_hal.GetRoutingTable(pe.VendorID, pe.DeviceID, 0, destId, hops, Selector(pe, slot), table);
        if (status != 0)
        {
            // The Part ends the loop quietly here; the user would take a half upload for a whole one.
            ShowMessage(StringPrintf("Unable to upload routing table %d of Node %d.\n\n%s", slot + 1,
                                     pe.GetID() + 1, StatusCodeToText(status).c_str()),
                        MB_OK | MB_ICONERROR);
            return false;
        }
        // The copy in the model now equals the one on the device, so it must not show as changed.
        table.ClearModified();
        *pe.GetOrCreateRoutingTable(slot) = table;
    }
    return true;
}

// When the read fails, the stored port is cleared, so that an old value does not pass for the
// current one. No message is shown.
void CRoutingTableTransfer::ReadDefaultPort(CPEPrimitive& pe, uint32_t destId, uint8_t hops)
{
    uint8_t port = 0;
    if (m_hal.GetDefaultPort(pe.VendorID, pe.DeviceID, 0, destId, hops, port) == 0)
        pe.SetDefaultPort(port);
    else
        pe.ClearDefaultPort();
}

bool CRoutingTableTransfer::ConfirmEmptyTables(const CPEPrimitive& pe, int missing) const
{
    // With nothing missing there is no question, and false does no harm since no slot needs an
    // empty table.
    if (missing == 0)
        return false;
    const std::string text = StringPrintf(
        "Node %d holds no routing table for %d of its ports.\n\nWriting empty tables there removes every "
        "route of those ports, which can cut the path to the target.\n\nWrite empty tables to those ports?",
        pe.GetID() + 1, missing);
    // The No button is the default, so pressing Enter by reflex writes no empty tables.
    return GetUserPrompt().MessageBox(text, "Download Routing Tables",
                                      MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

// Works in two passes: the first counts the slots that have no table, so that the one question
// comes before anything is written; the second writes. With four ports, port 1 skipped and port 3
// without a table, missing is 1.
bool CRoutingTableTransfer::DownloadTables(CPEPrimitive& pe, uint32_t destId, uint8_t hops, bool skip,
                                           CWorkingDlg& working)
{
    const int count = TableCount(pe);
    // Both passes use this same test, so the count in the question matches the slots that would be
    // written empty.
    auto skipped = [&](int slot)
    {
        return pe.HasPerPortRoutingTables && skip &&
               PartnerIs(pe, slot, CPEPrimitive::kNull | CPEPrimitive::kUnknown);
    };
    int missing = 0;
    for (int slot = 0; slot < count; ++slot)
        missing += !skipped(slot) && !pe.GetRoutingTable(slot) ? 1 : 0;
    const bool writeEmpty = ConfirmEmptyTables(pe, missing);

    for (int slot = 0; slot < count; ++slot)
    {
        working.StepProgress(2);
        working.SetStatusText(pe.HasPerPortRoutingTables
                                  ? StringPrintf("Downloading Table %d of %d", slot + 1, count)
                                  : std::string("Downloading table 1 of 1."));
        working.AddDetailLine("");
        CRoutingTable* table = pe.GetRoutingTable(slot);
        // If the user declines, slots without a table stay as they are on the device and the
        // others are still written.
        if (skipped(slot) || (!table && !writeEmpty))
            continue;
        const CRoutingTable empty;
        const int32_t status = m_hal.PutRoutingTable(pe.VendorID, pe.DeviceID, 0, destId, hops,
                                                     Selector(pe, slot), table ? *table : empty, false);
        if (status != 0)
        {
            ShowMessage(StatusCodeToText(status), MB_OK | MB_ICONERROR);
            return false;
        }
        // Cleared only after the write succeeded, so after a failure the failed table and those
        // behind it keep their modified mark.
        if (table)
            table->ClearModified();
    }
    return true;
}

bool CRoutingTableTransfer::UploadAll()
{
    return TransferAll(true);
}

bool CRoutingTableTransfer::DownloadAll()
{
    return TransferAll(false);
}

bool CRoutingTableTransfer::TransferAll(bool upload)
{
    // Asked once for all switches. The answer is passed on as 1 or 0, never -1, which keeps
    // Transfer from asking again for each switch.
    const int skip = AskSkip(upload) ? 1 : 0;
    int switches = 0;
    // Counts with the same conditions as the loop below, so that bar 1 ends full.
    for (const auto& pe : m_model.ActivePEs)
        switches += pe->IsSwitch() && !pe->IsDeleted() ? 1 : 0;
    CWorkingDlg working(upload ? "Uploading all routing tables..." : "Downloading all routing tables...");
    working.SetProgressRange(1, 0, switches);
    for (const auto& pe : m_model.ActivePEs)
    {
        if (!pe->IsSwitch() || pe->IsDeleted())
            continue;
        working.StepProgress(1);
        working.SetStatusText(StringPrintf(upload ? "Uploading routing tables for Node %d.  Please wait..."
                                                  : "Downloading routing tables for Node %d.  Please wait...",
                                           pe->GetID() + 1));
        working.AddDetailLine("");
        // Cancel is looked at between switches only: a switch already begun is finished first. The
        // result is false, as for a failure.
        if (working.Cancelled())
            return false;
        if (!(upload ? Upload(*pe, &working, skip) : Download(*pe, &working, skip)))
            return false;
    }
    return true;
}
