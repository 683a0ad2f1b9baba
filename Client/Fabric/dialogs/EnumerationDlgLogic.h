#pragma once

#include "DiscoveryOptions.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The "Standard Discovery" options dialog's rules: what it reads from and writes to the settings, which
// controls are enabled, and how OK checks the scan sequence and the three destination IDs. The Qt
// dialog maps its widgets to it.
class CEnumerationDlgLogic
{
public:
    enum Control : int32_t
    {
        kNoLocks = 1160,
        kScanSeq = 1169,
        kTryAllClockRates = 1161,
        kLargeTransport = 1173,
        kSmallTransport = 1174,
        kScanExistingIDs = 1260,
        kEnumerate = 1170,
        kHostDestID = 1048,
        kStartingDestID = 1049,
        kDestIDIncrement = 1050,
        kAssignVDIDs = 2124,
        kUploadRegisters = 1060,
        kUploadRoutingTables = 1061,
        kGenerateAndDownload = 1054,
    };
    static constexpr size_t kMaxScanIDs = 256;

    // Reads the settings; the saved scan sequence is parsed into the list so that the dialog shows it.
    CEnumerationDlgLogic();

    // Dialog start: the enable rules and the texts of the edits.
    void Start();
    // A check box or radio button was clicked (its new state).
    void OnCheck(Control id, bool checked);
    // OK: 0 when the dialog may close (everything is stored), else the control to focus and keep open.
    Control Ok();

    bool IsEnabled(Control id) const;
    // The options for the engine (the Post Discovery choices are the caller's).
    DiscoveryOptions Options() const;

    // Runs the dialog; true for OK. Without a runner installed nobody can answer: Cancel.
    using Runner = std::function<bool(CEnumerationDlgLogic&)>;
    bool Run();
    static Runner SetRunner(Runner runner);

    // Parses text into ids; false (ids unchanged), with a message when showErrors is set, on a bad piece
    // or an ID above FFFFh (refused, never cut to 16 bits).
    static bool ParseScanSequence(const std::string& text, std::vector<uint32_t>& ids,
                                  bool showErrors = true);

    bool Enumerate = false;
    bool NoLocks = true;
    bool TryAllClockRates = true;
    bool ScanExistingIDs = true;
    bool AssignVDIDs = false;
    bool UploadRegisters = false;
    bool UploadRoutingTables = false;
    bool GenerateAndDownload = false;
    uint32_t DestIDSize = 8;
    uint32_t HostDestID = 1;
    uint32_t StartingDestID = 5;
    uint32_t DestIDIncrement = 5;
    std::vector<uint32_t> ScanIDs;
    std::string ScanSeq;
    std::string HostText;
    std::string StartText;
    std::string IncrementText;

private:
    void Refresh();
    void ReadTableOptions();
    std::string Format(uint32_t value) const;
    bool ReadID(const std::string& text, const char* invalid, uint32_t highest, uint32_t& out) const;
    Control CheckIDs();

    std::map<Control, bool> m_enabled;
};
