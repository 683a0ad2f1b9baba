#pragma once

#include <array>
#include <cstdint>
#include <string>

// The default settings dialog: which remembered-answer boxes stay silent and what they then answer, the
// default host destination IDs and the secondary-ID counts. Everything lives in the settings store; the
// dialog reads it on opening and writes it on OK.
class CDefaultSettingsDlgLogic
{
public:
    enum Answer : int32_t
    {
        kPrompt = 0,
        kYes = 6,
        kNo = 7
    };
    static constexpr std::array<const char*, 4> kWarningKeys = {"PLMCWarning", "LPSCWarning",
                                                                "SoftwareUpdateCheck", "LoadRegisters"};
    // In the order OK stores them; UseDefaultHostID is the seventh, UploadEditRegs the eighth.
    static constexpr std::array<const char*, 8> kAnswerKeys = {"SkipDownloadToUnusedPorts",
                                                               "SkipUploadFromUnusedPorts",
                                                               "UseWorkingMapAsGuide",
                                                               "UseTemplateMapAsGuide",
                                                               "NoOverlaps",
                                                               "DiscoveryLog",
                                                               "UseDefaultHostID",
                                                               "UploadEditRegs"};
    static constexpr std::array<const char*, 4> kVDIDCountKeys = {"NumSwitchVDIDs", "NumEPAcceptAllVDIDs",
                                                                  "NumEPVDIDs", "NumEPSecDestIDsVDIDs"};
    static constexpr uint32_t kMaxVDIDs = 2;

    std::array<bool, 4> Warnings{};        // ticked: the warning is not shown
    std::array<int32_t, 8> Answers{};      // kPrompt, kYes or kNo
    std::string SmallHostID;               // "%Xh"
    std::string LargeHostID;               // "%Xh"
    std::array<std::string, 4> VDIDCounts; // "%d"
    int32_t ImplementVDIDsUsing = 1;       // 1 Accept All first, 2 secondary IDs first

    // Reads every row from the settings.
    void Load();
    // Stores the rows in order; at the first entry that is not accepted, returns its message (the rows
    // before it stay stored). Empty when everything was stored.
    std::string Store() const;

private:
    void StoreAnswer(const char* key, int32_t answer) const;
    static std::string StoreNumber(const char* name, const std::string& text, uint32_t max,
                                   const std::string& message);
};
