#include "OstrelLogic.h"

#include "DesktopOpener.h"
#include "FlashPlan.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <algorithm>

namespace
{
const char* const kNotConnected =
    "Tarnwick is currently not connected to the Probe.  Please connect and try again.";

std::string ImageHeading(ImageKind kind)
{
    return kind == ImageKind::Bootloader ? "  Updating Bootloader"
           : kind == ImageKind::Server   ? "  Updating Server"
                                         : "  Updating Server 2";
}

std::string ConfirmText(ImageKind kind)
{
    return kind == ImageKind::Bootloader
               ? "About to begin bootloader update.  Do not power down or disconnect from the Tarnwick Probe."
                 "\n\nA boot loader that does not start leaves the probe unable to boot."
               : "About to begin server update.  Do not power down or disconnect from the Tarnwick Probe.";
}

std::string ShellFailureText(int32_t result, const std::string& path)
{
    switch (result)
    {
    case SHELL_FILE_NOT_FOUND:
        return "Error:  File not found: '" + path + "'";
    case SHELL_PATH_NOT_FOUND:
        return "Error: Path not found: '" + path + "'";
    case SHELL_ACCESS_DENIED:
        return "Error: Access denied: '" + path + "'";
    case SHELL_OUT_OF_MEMORY:
        return "Error: Out of memory";
    case SHELL_SHARING_VIOLATION:
        return "Error: Sharing violation: '" + path + "'";
    case SHELL_ASSOCIATION_INCOMPLETE:
        return "Error: File name association incomplete or invalid: '" + path + "'";
    default:
        return "Error: No application associated with the file: '" + path + "'";
    }
}
} // namespace

COstrelLogic::COstrelLogic(ProbeAutomationFactory factory, COstrelLog& log, std::string domainName)
    : m_factory(std::move(factory)), m_log(log), m_domainName(std::move(domainName))
{
}

void COstrelLogic::Fail(const std::string& text)
{
    m_log.Add("    Failed: " + text);
    ShowMessage(text);
}

std::unique_ptr<IProbeAutomation> COstrelLogic::Connect()
{
    std::string error;
    std::unique_ptr<IProbeAutomation> automation = m_factory(error);
    if (!automation)
    {
        Fail("Unable to communicate with Tarnwick.  " + error);
        return nullptr;
    }
    bool connected = false;
    if (!automation->IsConnected(connected))
    {
        Fail("IsConnected call failed. " + automation->NoAnswer());
        return nullptr;
    }
    if (!connected)
    {
        m_log.Add("    Failed: Tarnwick is currently not connected to the Probe.");
        ShowMessage(kNotConnected);
        return nullptr;
    }
    return automation;
}

bool COstrelLogic::ReadModel(IProbeAutomation& automation, ProbeModel& model)
{
    std::vector<int32_t> words;
    if (!automation.MaintRead(0, 0xFFFFFFFF, 0, 8, 1, 4, words))
    {
        int32_t status = 0;
        automation.GetLastError(status);
        Fail(StringPrintf("MaintRead call failed. Error %d", status) +
             (automation.NoAnswer().empty() ? "" : " (" + automation.NoAnswer() + ")"));
        return false;
    }
    if (words.size() != 1)
    {
        Fail("Invalid return value.");
        return false;
    }
    model = ProbeModelFromAssembly(uint32_t(words[0]));
    return true;
}

bool COstrelLogic::Open()
{
    m_model = ProbeModel::None;
    std::unique_ptr<IProbeAutomation> automation = Connect();
    return automation && ReadModel(*automation, m_model);
}

bool COstrelLogic::SameProbe(IProbeAutomation& automation)
{
    ProbeModel now = ProbeModel::None;
    if (!ReadModel(automation, now))
        return false;
    if (now != m_model || m_model == ProbeModel::None)
    {
        Fail("The probe Tarnwick is connected to is not the " + ProbeModelName(m_model) +
             " this tool opened with.  Close the tool and open it again.");
        return false;
    }
    return true;
}

void COstrelLogic::FlashFailure(IProbeAutomation& automation, const char* what)
{
    std::string text;
    if (!automation.NoAnswer().empty())
        text = StringPrintf("%s failed.  No answer from Tarnwick: %s", what, automation.NoAnswer().c_str());
    else
    {
        int32_t status = 0;
        std::string reason;
        text = automation.GetLastError(status) && automation.GetLastErrorString(reason)
                   ? StringPrintf("%s failed with error %d - '%s'", what, status, reason.c_str())
                   : StringPrintf("%s failed.  Unable to obtain error information from Tarnwick.", what);
    }
    m_log.Add("    " + text);
    ShowMessage(text);
}

bool COstrelLogic::UpdateImage(ImageKind kind, const std::string& path, const Progress& progress)
{
    m_log.AddTimeStamp();
    m_log.Add(ImageHeading(kind));
    m_log.Add("    File: " + path);
    ProbeImage image;
    const ImageCheck check = LoadProbeImage(m_model, kind, path, image);
    if (!check.ok)
    {
        m_log.Add(check.logText);
        ShowMessage(check.failText);
        return false;
    }
    m_log.Add(StringPrintf("    Size: %zu bytes", image.bytes.size()));
    if (ShowMessage(ConfirmText(kind), MB_OKCANCEL | MB_ICONWARNING) != IDOK)
    {
        m_log.Add("    Cancelled.");
        return false;
    }
    std::unique_ptr<IProbeAutomation> automation = Connect();
    if (!automation || !SameProbe(*automation))
        return false;
    m_log.Add("    Beginning flash operation...");
    if (!WriteAndVerify(*automation, kind, image, progress))
        return false;
    m_log.Add(kind == ImageKind::Bootloader ? "    Bootloader has been flashed successfully."
                                            : "    Server has been flashed successfully.");
    if (kind != ImageKind::Bootloader)
        m_log.Add("    Power cycle the Probe to boot the new version.");
    return true;
}

bool COstrelLogic::WriteAndVerify(IProbeAutomation& automation, ImageKind kind, const ProbeImage& image,
                                  const Progress& progress)
{
    const std::vector<FlashPiece> plan = PlanFlash(m_model, kind, image);
    const auto total = uint32_t(2 * plan.size());
    uint32_t done = 0;
    const bool logPieces = m_model == ProbeModel::Probe21 && kind == ImageKind::Bootloader;
    for (const FlashPiece& piece : plan)
    {
        if (logPieces)
            m_log.Add(StringPrintf("    Flashing %u bytes of %zu remaining.", piece.size,
                                   image.bytes.size() - piece.offset));
        const auto from = image.bytes.begin() + piece.offset;
        if (!automation.FlashWrite(piece.addressHigh, piece.addressLow, {from, from + piece.size}))
        {
            FlashFailure(automation, "Flash Write");
            return false;
        }
        if (progress)
            progress(++done, total);
    }
    for (const FlashPiece& piece : plan)
    {
        std::vector<uint8_t> back;
        if (!automation.FlashRead(piece.addressHigh, piece.addressLow, piece.size, back))
        {
            FlashFailure(automation, "Flash Read");
            return false;
        }
        const auto from = image.bytes.begin() + piece.offset;
        if (back.size() != piece.size || !std::equal(back.begin(), back.end(), from))
        {
            Fail(StringPrintf("The flash read back differs from the image at byte offset %u.  The probe's %s "
                              "is not as written.",
                              piece.offset, ImageRuleFor(m_model, kind).name.c_str()));
            return false;
        }
        if (progress)
            progress(++done, total);
    }
    return true;
}

bool COstrelLogic::ReadBlock(IProbeAutomation& automation, std::vector<uint8_t>& block)
{
    if (!automation.GetOstrel(ProbeSettings::kBlockSize, block))
    {
        FlashFailure(automation, "Flash Read");
        return false;
    }
    if (block.size() < ProbeSettings::kBlockSize)
    {
        Fail("Unable to load settings into memory.");
        return false;
    }
    return true;
}

bool COstrelLogic::ReadSettings(ProbeSettings& settings)
{
    std::unique_ptr<IProbeAutomation> automation = Connect();
    std::vector<uint8_t> block;
    if (!automation || !ReadBlock(*automation, block))
        return false;
    const SettingsBlockState state = DecodeSettingsBlock(block, settings);
    if (state != SettingsBlockState::Valid)
    {
        Fail(state == SettingsBlockState::BadChecksum ? "The probe's settings are not valid: their checksum "
                                                        "is wrong.  Enter every field to write new ones."
                                                      : "The probe's settings are not valid: their format "
                                                        "marker is wrong.  Enter every field to write "
                                                        "new ones.");
        return false;
    }
    return true;
}

bool COstrelLogic::UpdateSettings(const SettingsForm& form, ProbeSettings& written)
{
    m_log.AddTimeStamp();
    m_log.Add("  Updating Settings");
    ProbeSettings current;
    bool currentValid = false;
    {
        std::unique_ptr<IProbeAutomation> automation = Connect();
        std::vector<uint8_t> block;
        if (!automation || !ReadBlock(*automation, block))
            return false;
        currentValid = DecodeSettingsBlock(block, current) == SettingsBlockState::Valid;
    }
    const SettingsMerge merge = MergeSettingsForm(form, current, currentValid);
    if (!merge.ok)
    {
        Fail(merge.error);
        return false;
    }
    const std::vector<uint8_t> block = EncodeSettingsBlock(merge.settings, m_domainName);
    std::unique_ptr<IProbeAutomation> automation = Connect();
    if (!automation || !SameProbe(*automation))
        return false;
    m_log.Add("    Beginning flash operation...");
    if (!automation->SetOstrel(block))
    {
        FlashFailure(*automation, "Flash Write");
        return false;
    }
    std::vector<uint8_t> back;
    if (!ReadBlock(*automation, back))
        return false;
    back.resize(ProbeSettings::kBlockSize);
    if (back != block || DecodeSettingsBlock(back, written) != SettingsBlockState::Valid)
    {
        Fail("The settings read back from the probe differ from those written.");
        return false;
    }
    for (const std::string& line : SettingsLogLines(written))
        m_log.Add(line);
    m_log.Add("    Server settings have been flashed successfully.");
    return true;
}

bool COstrelLogic::ViewLog()
{
    const std::string path = COstrelLog::FilePath();
    const int32_t result = GetDesktopOpener().Open(path);
    if (result > 32)
        return true;
    ShowMessage(ShellFailureText(result, path));
    return false;
}
