#pragma once

#include "OstrelLog.h"
#include "ProbeAutomation.h"
#include "ProbeImage.h"
#include "ProbeModel.h"
#include "SettingsForm.h"

#include <functional>
#include <memory>
#include <string>

// What the configuration tool does, each operation on a fresh automation object of the running Tarnwick:
// it reads the probe's model once when the window opens, writes the boot loader and server images, and
// reads and writes the probe's settings block. Every step is logged; every failure is shown and logged.
//
// Flash writes are guarded: an image is read and checked whole before Tarnwick is even asked; each
// write asks first; the probe's identity is read again just before writing and must still be the model
// read at opening; and what was written is read back and compared before success is reported.
class COstrelLogic
{
public:
    // Told how many of the pieces are written (or read back) so far.
    using Progress = std::function<void(uint32_t done, uint32_t total)>;

    // domainName: the text written at offset 52 of the settings block.
    COstrelLogic(ProbeAutomationFactory factory, COstrelLog& log, std::string domainName);

    // Checks the connection and reads the model; false with the failure shown.
    bool Open();
    ProbeModel Model() const { return m_model; }

    bool UpdateImage(ImageKind kind, const std::string& path, const Progress& progress = {});

    // Reads the settings block; false with the failure shown. A block with a wrong checksum or marker
    // is reported and gives false too, so that none of its values is taken for a valid one.
    bool ReadSettings(ProbeSettings& settings);
    // Writes form over the current block and reads it back into written.
    bool UpdateSettings(const SettingsForm& form, ProbeSettings& written);

    // Opens the log file with the desktop's default action; false with the failure shown.
    bool ViewLog();

private:
    std::unique_ptr<IProbeAutomation> Connect();
    bool ReadModel(IProbeAutomation& automation, ProbeModel& model);
    bool SameProbe(IProbeAutomation& automation);
    bool ReadBlock(IProbeAutomation& automation, std::vector<uint8_t>& block);
    bool WriteAndVerify(IProbeAutomation& automation, ImageKind kind, const ProbeImage& image,
                        const Progress& progress);
    void Fail(const std::string& text);
    void FlashFailure(IProbeAutomation& automation, const char* what);

    ProbeAutomationFactory m_factory;
    COstrelLog& m_log;
    std::string m_domainName;
    ProbeModel m_model = ProbeModel::None;
};
