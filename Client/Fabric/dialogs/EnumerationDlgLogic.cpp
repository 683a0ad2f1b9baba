/*
 * Carries the options of a discovery from the user's settings through the dialog into a
 * DiscoveryOptions. The constructor loads the saved values, Start turns the IDs into edit texts,
 * and OnCheck saves box changes at once, except for the ID size. Ok parses the texts back into the
 * numbers that Options copies, so Options reflects the edits only after Ok has succeeded. Run
 * passes the object to one process-wide runner.
 */
#include "EnumerationDlgLogic.h"

#include "NumberNotation.h"
#include "SettingsStore.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <algorithm>

namespace
{
constexpr const char* kSection = "Preferences";

bool ReadFlag(const char* name, bool fallback)
{
    return ReadRegDword(kSection, name, fallback ? 1 : 0, HIVE_USER) != 0;
}

CEnumerationDlgLogic::Runner& CurrentRunner()
{
    // Created at first use, so a runner can be installed even while other static objects are being
    // set up.
    static CEnumerationDlgLogic::Runner runner;
    return runner;
}

void WriteFlag(const char* name, bool value)
{
    WriteRegDword(kSection, name, value ? 1 : 0, HIVE_USER);
}
} // namespace

CEnumerationDlgLogic::CEnumerationDlgLogic()
{
    HostDestID = ReadRegDword(kSection, "EnumerateLocalDestID", 1, HIVE_USER);
    StartingDestID = ReadRegDword(kSection, "EnumerateStartingDestID", 5, HIVE_USER);
    DestIDIncrement = ReadRegDword(kSection, "EnumerateDestIDIncrement", 5, HIVE_USER);
    Enumerate = ReadFlag("Enumerate", false);
    AssignVDIDs = ReadFlag("AssignVDIDs", false);
    ReadRegString(kSection, "ScanSeq", "", ScanSeq, HIVE_USER);
    // The saved sequence is shown again; one that no longer parses starts the list empty.
    std::vector<uint32_t> saved;
    if (!ScanSeq.empty() && ParseScanSequence(ScanSeq, saved, false))
        ScanIDs = saved;
}

void CEnumerationDlgLogic::ReadTableOptions()
{
    // Read again whenever Refresh runs, so a change to these options lasts only if it was also
    // saved, as OnCheck does.
    GenerateAndDownload = ReadFlag("EnumerateBuildRoutingTables", false);
    NoLocks = ReadFlag("EnumerateNoLocks", true);
    TryAllClockRates = ReadFlag("TryAllClockRates", true);
    ScanExistingIDs = ReadFlag("ScanExistingIDs", true);
}

// The Enumerate box's rules, also run once at the start.
void CEnumerationDlgLogic::Refresh()
{
    WriteFlag("Enumerate", Enumerate);
    WriteFlag("AssignVDIDs", AssignVDIDs);
    m_enabled[kGenerateAndDownload] = true;
    for (Control c : {kHostDestID, kStartingDestID, kDestIDIncrement, kAssignVDIDs})
        m_enabled[c] = Enumerate;
    m_enabled[kUploadRegisters] = false;
    if (!Enumerate)
    {
        WriteRegString(kSection, "ScanSeq", ScanSeq, HIVE_USER);
        m_enabled[kUploadRoutingTables] = true;
        ReadTableOptions();
        // Needs GenerateAndDownload from the call before: when both flags are saved as set,
        // generating wins and the upload is switched off.
        UploadRoutingTables = !GenerateAndDownload && ReadFlag("EnumerateUploadRoutingTables", false);
    }
    else
    {
        ReadTableOptions();
        m_enabled[kUploadRoutingTables] = false;
        // Switched off in memory; Refresh leaves the saved flag alone, so it can return when
        // Enumerate is cleared.
        UploadRoutingTables = false;
    }
}

std::string CEnumerationDlgLogic::Format(uint32_t value) const
{
    // Shows just the low 16 bits: a saved 12345h appears as 2345h in hexadecimal.
    return FormatDwordText(GetDefaultBase(), value & 0xFFFF, 16, true);
}

void CEnumerationDlgLogic::Start()
{
    // Runs while ScanSeq still holds the loaded text, which Refresh saves when Enumerate is off;
    // after the rebuild below it would save the reformatted list, empty if the text did not parse.
    Refresh();
    HostText = Format(HostDestID);
    StartText = Format(StartingDestID);
    IncrementText = Format(DestIDIncrement);
    ScanSeq.clear();
    for (uint32_t id : ScanIDs)
        ScanSeq += (ScanSeq.empty() ? "" : ",") + Format(id);
    DestIDSize = GetDefaultDestIDSize() == 16 ? 16 : 8;
}

void CEnumerationDlgLogic::OnCheck(Control id, bool checked)
{
    switch (id)
    {
    case kEnumerate:
        Enumerate = checked;
        Refresh();
        break;
    case kLargeTransport:
    case kSmallTransport:
        // Either box can report either state: large checked or small cleared gives 16, large
        // cleared or small checked gives 8. The size is not saved before Ok.
        DestIDSize = (id == kLargeTransport) == checked ? 16 : 8;
        break;
    case kNoLocks:
        WriteFlag("EnumerateNoLocks", NoLocks = checked);
        break;
    case kTryAllClockRates:
        WriteFlag("TryAllClockRates", TryAllClockRates = checked);
        break;
    case kScanExistingIDs:
        WriteFlag("ScanExistingIDs", ScanExistingIDs = checked);
        break;
    case kAssignVDIDs:
        WriteFlag("AssignVDIDs", AssignVDIDs = checked);
        break;
    case kUploadRoutingTables:
    case kGenerateAndDownload:
        (id == kUploadRoutingTables ? UploadRoutingTables : GenerateAndDownload) = checked;
        // Without enumeration the two table options after discovery exclude each other.
        if (!Enumerate && UploadRoutingTables && GenerateAndDownload)
            (id == kUploadRoutingTables ? GenerateAndDownload : UploadRoutingTables) = false;
        // Both are saved, since a click on one may have cleared the other.
        WriteFlag("EnumerateUploadRoutingTables", UploadRoutingTables);
        WriteFlag("EnumerateBuildRoutingTables", GenerateAndDownload);
        break;
    default:
        break;
    }
}

bool CEnumerationDlgLogic::IsEnabled(Control id) const
{
    auto it = m_enabled.find(id);
    // A control that Refresh never entered counts as enabled.
    return it == m_enabled.end() || it->second;
}

// Splits at commas, semicolons, full stops and blanks. Empty text is a valid, empty sequence;
// pieces after the first kMaxScanIDs are neither checked nor kept. The list in ids is replaced
// only on success, so a bad entry leaves the earlier one.
bool CEnumerationDlgLogic::ParseScanSequence(const std::string& text, std::vector<uint32_t>& ids,
                                             bool showErrors)
{
    std::vector<uint32_t> parsed;
    size_t at = 0;
    while (at < text.size() && parsed.size() < kMaxScanIDs)
    {
        const size_t end = std::min(text.find_first_of(",;. ", at), text.size());
        const std::string piece = text.substr(at, end - at);
        at = end + 1;
        if (piece.empty())
            continue;
        uint32_t id = 0;
        if (!ParseDwordEntry(piece, &id, showErrors))
            return false;
        if (id > 0xFFFF)
        {
            if (showErrors)
                ShowMessage(
                    StringPrintf("Destination ID '%s' of the scan sequence is out of range: it must be "
                                 "0 to 65535 (FFFFh).",
                                 piece.c_str()),
                    MB_OK | MB_ICONERROR);
            return false;
        }
        parsed.push_back(id);
    }
    ids = parsed;
    return true;
}

// On failure out stays as it was. The bound is inclusive: with FFh as highest, 255 passes and 256
// is refused.
bool CEnumerationDlgLogic::ReadID(const std::string& text, const char* invalid, uint32_t highest,
                                  uint32_t& out) const
{
    uint32_t value = 0;
    if (!ParseDwordEntry(text, &value, false))
    {
        ShowMessage(invalid);
        return false;
    }
    if (value > highest)
    {
        ShowMessage(StringPrintf("Value is out of range. Must be 0..%u", highest));
        return false;
    }
    out = value;
    return true;
}

// The host's own ID may not be the probe's (FFh or FFFFh): the host's return routes would then collide
// with the probe's routes in shared tables.
CEnumerationDlgLogic::Control CEnumerationDlgLogic::CheckIDs()
{
    const uint32_t highest = DestIDSize == 16 ? 0xFFFF : 0xFF;
    uint32_t host = 0, start = 0, step = 0;
    // With small IDs the host may be 0 to 254, while the starting ID and the increment may reach
    // 255.
    if (!ReadID(HostText, "Invalid format for Local Destination ID", highest - 1, host))
        return kHostDestID;
    // Each number is kept and saved as soon as it passes, so a bad starting ID still leaves the
    // new host ID stored.
    HostDestID = host;
    WriteRegDword(kSection, "EnumerateLocalDestID", host, HIVE_USER);
    if (!ReadID(StartText, "Invalid format for Starting Destination ID", highest, start))
        return kStartingDestID;
    StartingDestID = start;
    WriteRegDword(kSection, "EnumerateStartingDestID", start, HIVE_USER);
    if (!ReadID(IncrementText, "Invalid format for Destination ID Increment", highest, step))
        return kDestIDIncrement;
    DestIDIncrement = step;
    WriteRegDword(kSection, "EnumerateDestIDIncrement", step, HIVE_USER);
    return Control(0);
}

CEnumerationDlgLogic::Control CEnumerationDlgLogic::Ok()
{
    if (!ParseScanSequence(ScanSeq, ScanIDs))
        return kScanSeq;
    WriteRegString(kSection, "ScanSeq", ScanSeq, HIVE_USER);
    // Looked for only with 8-bit IDs. The large IDs stay in ScanIDs even after Yes; any other
    // answer leads back to the scan sequence.
    const bool outOfRange = DestIDSize != 16 && std::any_of(ScanIDs.begin(), ScanIDs.end(),
                                                            [](uint32_t id) { return id > 0xFF; });
    if (outOfRange &&
        ShowMessage("One or more destination IDs in your scan sequence are out of range\nand will be "
                    "ignored during discovery.\n\nDo you wish to proceed with the discovery?",
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
        return kScanSeq;
    if (const Control failed = CheckIDs(); failed != 0)
        return failed;
    // The VDID dialog reads this size too, so it changes only after every check has passed.
    SetDefaultDestIDSize(DestIDSize);
    return Control(0);
}

DiscoveryOptions CEnumerationDlgLogic::Options() const
{
    DiscoveryOptions o;
    o.Enumerate = Enumerate;
    o.UseLongDestIDs = DestIDSize == 16;
    o.NoLocks = NoLocks;
    o.TryAllClockRates = TryAllClockRates;
    o.ScanExistingPEIDs = ScanExistingIDs;
    // The box keeps its tick while disabled, so the flag counts only together with Enumerate.
    o.AssignVDIDs = Enumerate && AssignVDIDs;
    o.UploadRoutingTables = UploadRoutingTables;
    o.ScanIDs = ScanIDs;
    o.HostDestID = HostDestID;
    o.FirstDestID = StartingDestID;
    o.DestIDIncrement = DestIDIncrement;
    return o;
}

bool CEnumerationDlgLogic::Run()
{
    const Runner& runner = CurrentRunner();
    return runner && runner(*this);
}

CEnumerationDlgLogic::Runner CEnumerationDlgLogic::SetRunner(Runner runner)
{
    // The old runner is handed back so that a caller can reinstall it later; passing an empty
    // runner makes Run return false.
    Runner previous = std::move(CurrentRunner());
    CurrentRunner() = std::move(runner);
    return previous;
}
