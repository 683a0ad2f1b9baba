/*
 * Moves register values between a device and the stored values of its CPEPrimitive, one
 * maintenance access per item. Both transfers confirm the count first, then walk the items in
 * order under a progress window and stop at the first failed access or on cancel. What finished
 * before the stop stays stored, since each value is saved as soon as it has been read. Download
 * reads each register back after writing it, so the store follows the device and not the request.
 * Status 0 from the hal means success throughout.
 */
#include "BrowserTransfer.h"

#include "PEPrimitive.h"
#include "Register.h"
#include "RioHal.h"
#include "StatusText.h"
#include "StringPrintf.h"
#include "UserPrompt.h"
#include "WorkingDlg.h"

namespace
{
// The largest count that goes ahead without a question: 50 registers start at once, 51 ask first.
constexpr size_t kAskAbove = 50;
constexpr const char* kRoutingHint =
    "This error is often caused by invalid routing tables.  Please ensure that you have either generated "
    "and downloaded routing tables, or you have uploaded existing routing tables.";

// An empty selection gets the nothing text and counts as a refusal, so callers need no check of
// their own. The ask text is a format and must hold one %d for the count.
bool Confirm(size_t count, const char* nothing, const char* ask)
{
    if (count == 0)
    {
        ShowMessage(nothing);
        return false;
    }
    return count <= kAskAbove ||
           ShowMessage(StringPrintf(ask, static_cast<int>(count)), MB_YESNO | MB_ICONQUESTION) == IDYES;
}
} // namespace

// The action completes the phrase "encountered when ...", so callers pass a wording such as
// "attempting to upload a register". The longer form is used only if the hal hands over a report
// that is not empty.
std::string CBrowserTransfer::FailureText(int32_t status, const char* action) const
{
    std::string report;
    std::string text = StatusCodeToText(status);
    if (m_hal.GetRioErrorText(report) == 0 && !report.empty())
        return StringPrintf(
            "Error %d (%s) encountered when %s.  Additional information follows:\r\n\r\n%s\r\n\r\n%s", status,
            text.c_str(), action, report.c_str(), kRoutingHint);
    return StringPrintf("Error %d (%s) encountered when %s.\r\n\r\n%s", status, text.c_str(), action,
                        kRoutingHint);
}

bool CBrowserTransfer::ReadMulticastCaps(CPEPrimitive& pe, const PEAddress& address)
{
    // Elements 4 and 5 are passed on as numbers, the other five as flags where any nonzero value
    // counts as true.
    uint32_t caps[7] = {};
    int32_t status =
        m_hal.GetMulticastCaps(pe.VendorID, pe.DeviceID, 0, address.destId, address.hopCount, &caps[0],
                               &caps[1], &caps[2], &caps[3], &caps[4], &caps[5], &caps[6]);
    if (status != 0)
    {
        ShowMessage(
            StringPrintf("Unable to retrieve multicast support information from the PE.  The following\n"
                         "error was reported:\n\n%s",
                         StatusCodeToText(status).c_str()),
            MB_OK | MB_ICONERROR);
        return false;
    }
    // Reached only after a successful read, so a failure leaves the capabilities already held in
    // pe.Multicast as they were.
    pe.Multicast.SetCaps(caps[0] != 0, caps[1] != 0, caps[2] != 0, caps[3] != 0,
                         static_cast<int32_t>(caps[4]), static_cast<int32_t>(caps[5]), caps[6] != 0);
    return true;
}

bool CBrowserTransfer::Upload(CPEPrimitive& pe, const PEAddress& address, const std::vector<Item>& items)
{
    if (!Confirm(items.size(), "Nothing to upload.", "Upload %d registers?"))
        return false;
    CWorkingDlg progress;
    progress.SetStatusText("Uploading register data.  Please wait...");
    progress.SetProgressRange(1, 0, static_cast<int32_t>(items.size()));
    for (const Item& item : items)
    {
        uint32_t value = 0;
        int32_t status = m_hal.MaintRead(0, address.destId, address.hopCount, item.offset, &value, 1, 4, 2);
        if (status != 0)
        {
            ShowMessage(FailureText(status, "attempting to upload a register"), MB_OK | MB_ICONERROR);
            return false;
        }
        // A value already held for this offset is replaced as a whole, which resets its other
        // fields too; otherwise a new entry is added.
        if (CPERegisterValue* stored = pe.RegisterValues.FindByOffset(item.offset))
            *stored = CPERegisterValue{item.offset, false, 0, 0, value, false};
        else
            pe.RegisterValues.AddOffsetValue(item.offset, value, false);
        progress.StepProgress(1);
        // Checked after the value is stored, so cancelling keeps the register just read.
        if (progress.Cancelled())
            return false;
    }
    return true;
}

bool CBrowserTransfer::Download(CPEPrimitive& pe, const PEAddress& address, const std::vector<Item>& items)
{
    if (!Confirm(items.size(), "Nothing to download.", "Download %d registers?"))
        return false;
    // Counted before anything is written, so one question covers the whole transfer. With 10 items
    // of which 3 have no stored value, the user is asked about 3.
    size_t neverRead = 0;
    for (const Item& item : items)
        neverRead += pe.RegisterValues.FindByOffset(item.offset) ? 0 : 1;
    // With nothing unread the question is skipped. No is the default button, and answering it does
    // not end the transfer: only the registers without a stored value are left out.
    bool writeUnread =
        neverRead == 0 ||
        ShowMessage(StringPrintf("%d of these registers were never uploaded.  Write 0 to them?",
                                 static_cast<int>(neverRead)),
                    MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
    CWorkingDlg progress;
    progress.SetStatusText("Uploading register data.  Please wait...");
    progress.SetProgressRange(1, 0, static_cast<int32_t>(items.size()));
    for (const Item& item : items)
    {
        CPERegisterValue* stored = pe.RegisterValues.FindByOffset(item.offset);
        // Stepped before the skip below, so the bar also counts registers that are passed over and
        // can reach its end.
        progress.StepProgress(1);
        if (!stored && !writeUnread)
            continue;
        uint32_t value = stored ? stored->Value : 0;
        int32_t status = m_hal.MaintWrite(0, address.destId, address.hopCount, item.offset, &value, 1, 4, 2);
        if (status != 0)
        {
            ShowMessage(FailureText(status, "attempting to write data to a register"), MB_OK | MB_ICONERROR);
            return false;
        }
        // A register need not hold what was written to it, for example when some bits are
        // read-only. The value read back replaces the local one and is what gets stored. If this
        // read fails, the device has been written but the stored value is still the old one.
        status = m_hal.MaintRead(0, address.destId, address.hopCount, item.offset, &value, 1, 4, 2);
        if (status != 0)
        {
            ShowMessage(FailureText(status, "attempting to read back the contents of a register"),
                        MB_OK | MB_ICONERROR);
            return false;
        }
        if (stored)
            *stored = CPERegisterValue{item.offset, false, 0, 0, value, false};
        else
            pe.RegisterValues.AddOffsetValue(item.offset, value, false);
        if (progress.Cancelled())
            return false;
    }
    return true;
}
