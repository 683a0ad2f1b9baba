#include "EepromCommands.h"

#include "BootImage.h"
#include "EepromAccess.h"
#include "EepromDialogs.h"
#include "EepromImageFile.h"
#include "EepromPlugins.h"
#include "EepromTransfer.h"
#include "FileChooser.h"
#include "MaintEepromAccess.h"
#include "MaintRecording.h"
#include "PEAddress.h"
#include "PEPrimitive.h"
#include "RioHal.h"
#include "RouteResolver.h"
#include "ScriptFormatter.h"
#include "ScriptReplay.h"
#include "StatusCodes.h"
#include "StatusText.h"
#include "StringPrintf.h"
#include "UserPrompt.h"
#include "WorkingDlg.h"

namespace
{
constexpr const char* kImageFilter = "Binary File (*.bin)|*.bin|S-Record File (*.sre)|*.sre||";
constexpr int32_t kBar = 1;

FileChooserRequest Request(const char* filter, bool save)
{
    FileChooserRequest request;
    request.filter = filter;
    request.defaultExtension = "bin";
    request.save = save;
    return request;
}

void Error(const std::string& text)
{
    ShowMessage(text, MB_OK | MB_ICONERROR);
}

// The progress bar steps once per piece of a transfer.
CEepromTransfer::Progress StepsOf(CWorkingDlg& working)
{
    return [&working](uint32_t piece, uint32_t pieces)
    {
        if (piece == 0)
            working.SetProgressRange(kBar, 0, int32_t(pieces));
        working.StepProgress(kBar);
        return !working.Cancelled();
    };
}
} // namespace

CEepromCommands::CEepromCommands(CRioHal& hal, CRouteResolver& routes, CEepromDialogs& dialogs,
                                 CEepromPlugins& plugins)
    : m_hal(hal), m_routes(routes), m_plugins(plugins), m_dialogs(dialogs)
{
}

CEepromCommands::~CEepromCommands() = default;

bool CEepromCommands::CanCreateImage(const CPEPrimitive& pe) const
{
    return m_plugins.IsSupported(pe.VendorID, pe.DeviceID);
}

bool CEepromCommands::UsesMaintenance(const CPEPrimitive& pe)
{
    return m_hal.IsEepromAccessSupported(pe.VendorID, pe.DeviceID) != 0;
}

bool CEepromCommands::HasConnection(const CPEPrimitive& pe) const
{
    const auto it = m_state.find(&pe);
    return it != m_state.end() && it->second.i2c != nullptr;
}

bool CEepromCommands::CanTransfer(const CPEPrimitive& pe)
{
    return HasConnection(pe) || UsesMaintenance(pe);
}

void CEepromCommands::Forget(const CPEPrimitive& pe)
{
    m_state.erase(&pe);
}

bool CEepromCommands::SetType(CPEPrimitive& pe)
{
    const std::optional<CEepromType> type = m_dialogs.SelectType(false);
    if (!type)
        return false;
    State& state = m_state[&pe];
    state.type = type;
    if (state.i2c)
        state.i2c->SetType(*type);
    return true;
}

bool CEepromCommands::EnsureType(CPEPrimitive& pe)
{
    State& state = m_state[&pe];
    if (!state.type)
        state.type = m_dialogs.SelectType(true);
    return state.type.has_value();
}

bool CEepromCommands::Connect(CPEPrimitive& pe)
{
    State& state = m_state[&pe];
    if (state.i2c)
    {
        if (ShowMessage("Do you want to close the existing I2C connection for this PE?",
                        MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        state.i2c.reset();
        state.type.reset();
    }
    if (UsesMaintenance(pe) &&
        ShowMessage(
            "This device supports access to EEPROM via maintenance transactions.\n\nAre you sure you want "
            "to connect directly to the device via an I2C cable/pod?",
            MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (!EnsureType(pe))
        return false;
    state.i2c = m_dialogs.ConnectI2C(*state.type, false);
    return state.i2c != nullptr;
}

CEepromAccess* CEepromCommands::OpenAccess(CPEPrimitive& pe, std::unique_ptr<CEepromAccess>& owned)
{
    State& state = m_state[&pe];
    const bool maintenance = !state.i2c && UsesMaintenance(pe);
    if (!maintenance && !state.i2c && !Connect(pe))
        return nullptr;
    if (!EnsureType(pe))
        return nullptr;
    if (!maintenance)
        return state.i2c.get();
    PEAddress address;
    if (!m_routes.Resolve(pe, address))
        return nullptr;
    const std::optional<uint8_t> i2cAddress = m_dialogs.SelectAddress();
    if (!i2cAddress)
        return nullptr;
    if (m_hal.EepromSetDevice(pe.VendorID, pe.DeviceID, 0, address.destId, address.hopCount,
                              state.type->addressBytes, *i2cAddress) != 0)
    {
        Error("Unable to set EEPROM address.");
        return nullptr;
    }
    owned = std::make_unique<CMaintEepromAccess>(m_hal, pe.VendorID, pe.DeviceID, address.destId,
                                                 address.hopCount);
    return owned.get();
}

bool CEepromCommands::WriteImage(CPEPrimitive& pe)
{
    std::string path;
    if (!GetFileChooser().Choose(Request("Binary Files (*.bin)|*.bin|S-Record Files (*.sre)|*.sre||", false),
                                 path))
        return false;
    if (CEepromImageFile::Kind(path).empty())
    {
        Error("Unknown file type.  Must be .bin or .sre");
        return false;
    }
    std::unique_ptr<CEepromAccess> owned;
    CEepromAccess* access = OpenAccess(pe, owned);
    if (!access)
        return false;
    const CEepromType& type = *m_state[&pe].type;
    std::vector<uint8_t> image;
    std::string message;
    if (!CEepromImageFile::Load(path, type.size, image, message))
    {
        if (!message.empty())
            Error(message);
        return false;
    }
    CWorkingDlg working("Working...Please wait.");
    working.SetStatusText(access->WriteStatus());
    const int32_t status =
        CEepromTransfer::Write(*access, type, image.data(), uint32_t(image.size()), StepsOf(working));
    working.EndOperation();
    if (status != 0 && status != TW_ERR_USER_ABORT)
        Error(access->WriteFailure(status));
    return status == 0;
}

bool CEepromCommands::ReadImage(CPEPrimitive& pe)
{
    std::unique_ptr<CEepromAccess> owned;
    CEepromAccess* access = OpenAccess(pe, owned);
    if (!access)
        return false;
    const CEepromType& type = *m_state[&pe].type;
    std::vector<uint8_t> image(type.size, 0xFF);
    int32_t status = 0;
    {
        CWorkingDlg working("Working...Please wait.");
        working.SetStatusText(access->ReadStatus());
        status = CEepromTransfer::Read(*access, type, image.data(), type.size, StepsOf(working));
        working.EndOperation();
    }
    if (status != 0)
    {
        if (status != TW_ERR_USER_ABORT)
            Error("Read failed.");
        return false;
    }
    std::string path;
    if (!GetFileChooser().Choose(Request(kImageFilter, true), path))
        return false;
    std::string message;
    if (!CEepromImageFile::Save(path, image, message))
        Error(message);
    return message.empty();
}

// The commands run against the recording target as the host would replay their script, so the image
// holds exactly the register writes the device's HAL makes for them.
bool CEepromCommands::BuildImage(CPEPrimitive& pe, const std::vector<CScriptCommand>& commands,
                                 CWorkingDlg& working, std::vector<uint8_t>& image)
{
    working.AddDetailLine("Generating initialization sequence...\n");
    std::vector<CScriptCommand> replayed;
    int32_t badLine = 0;
    if (!CScriptReplay::Parse(FormatScript(commands, ScriptFormat::kTarnwick), replayed, badLine))
    {
        Error(StringPrintf("Line %d of the initialization sequence cannot be read.", badLine));
        return false;
    }
    std::vector<CMaintRecording::Write> writes;
    {
        CMaintRecording recording(m_hal, &pe);
        const int32_t status = CScriptReplay(m_hal).Run(replayed, &working);
        if (status != 0)
        {
            if (status != TW_ERR_USER_ABORT)
                Error(recording.UnansweredRead()
                          ? StringPrintf("EEPROM image cannot be generated: the value of register %Xh is not "
                                         "known.  Upload the PE's registers and try again.",
                                         *recording.UnansweredRead())
                          : "EEPROM image cannot be generated.\n\n" + StatusCodeToText(status));
            return false;
        }
        writes = recording.Writes();
    }
    working.AddDetailLine("Converting to EEPROM image...\n");
    std::string message;
    if (!CBootImage::Build(m_plugins, pe.VendorID, pe.DeviceID, m_state[&pe].type->size, writes, image,
                           message))
    {
        Error(message);
        return false;
    }
    return true;
}

bool CEepromCommands::SaveImage(CPEPrimitive& pe, const std::vector<CScriptCommand>& commands)
{
    if (!EnsureType(pe))
        return false;
    CWorkingDlg working("Generating EEPROM image");
    std::vector<uint8_t> image;
    if (!BuildImage(pe, commands, working, image))
        return false;
    std::string path;
    if (!GetFileChooser().Choose(Request(kImageFilter, true), path))
        return false;
    working.AddDetailLine("Saving the EEPROM image...\n");
    std::string message;
    if (!CEepromImageFile::Save(path, image, message))
    {
        Error(message);
        return false;
    }
    if (ShowMessage("Do you also want to write the image to the EEPROM?", MB_YESNO | MB_ICONQUESTION) ==
            IDYES &&
        !WriteAndCheck(pe, image, working))
        return false;
    working.AddDetailLine("Done.\n");
    working.EndOperation();
    return true;
}

bool CEepromCommands::WriteAndCheck(CPEPrimitive& pe, const std::vector<uint8_t>& image, CWorkingDlg& working)
{
    State& state = m_state[&pe];
    if (!state.i2c && !UsesMaintenance(pe) && !m_dialogs.CanConnectI2C())
    {
        Error("This device does not support EEPROM access via RapidIO maintenance transactions.");
        return false;
    }
    if (!state.i2c && !UsesMaintenance(pe) &&
        ShowMessage(
            "This device does not support EEPROM access via RapidIO maintenance transactions.  Do you want "
            "to connect via I2C?",
            MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    std::unique_ptr<CEepromAccess> owned;
    CEepromAccess* access = OpenAccess(pe, owned);
    if (!access)
        return false;
    const CEepromType& type = *state.type;
    working.AddDetailLine("Writing the image to the EEPROM...\n");
    int32_t status =
        CEepromTransfer::Write(*access, type, image.data(), uint32_t(image.size()), StepsOf(working));
    std::vector<uint8_t> back(image.size());
    if (status == 0)
    {
        working.AddDetailLine("Reading the image back from the EEPROM...\n");
        status = CEepromTransfer::Read(*access, type, back.data(), uint32_t(back.size()), StepsOf(working));
    }
    if (status != 0)
    {
        Error(status == TW_ERR_INVALID_PARAMETER
                  ? "The selected image is will not fit in the specified EEPROM."
                  : access->WriteFailure(status));
        return false;
    }
    working.AddDetailLine("Comparing...\n");
    if (back != image)
    {
        working.AddDetailLine("Write validation failed\n");
        Error("Write validation failed.");
        return false;
    }
    return true;
}
