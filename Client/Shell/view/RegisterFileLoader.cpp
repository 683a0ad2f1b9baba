#include "RegisterFileLoader.h"

#include "FileChooser.h"
#include "FixedHex.h"
#include "MapRouteResolver.h"
#include "NbMessageBox.h"
#include "NetworkModel.h"
#include "RegisterValueLine.h"
#include "RioHal.h"
#include "StatusText.h"
#include "StringPrintf.h"
#include "UserPrompt.h"
#include "WorkingDlg.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace
{
constexpr int32_t kBadChecksum = 100;
constexpr int32_t kOffsetOutOfRange = 101;
constexpr size_t kCsvWidth = 16;
constexpr size_t kS3Width = 23;
constexpr size_t kProgressSteps = 1000;
// Without a link the values are only stored: the window is brought up to date every so many of them.
constexpr size_t kStoresPerPump = 4096;

// "S309" records carry a byte count, four address and four data bytes; the checksum is the ones'
// complement of the low byte of their sum.
bool S3ChecksumMatches(const std::string& line)
{
    uint32_t sum = 0;
    for (size_t at = 2; at < 20; at += 2)
    {
        uint32_t byte = 0;
        if (!ParseFixedHex(std::string_view(line).substr(at, 2), byte))
            return false;
        sum += byte;
    }
    uint32_t checksum = 0;
    return ParseFixedHex(std::string_view(line).substr(20, 2), checksum) && checksum == (~sum & 0xFF);
}

std::string Extension(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

bool ReadBounded(const std::string& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    text.resize(CRegisterFileLoader::kMaxFileBytes + 1);
    file.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(file.gcount()));
    return !file.bad();
}
} // namespace

std::string CRegisterFileLoader::LineError(int32_t code, size_t lineNumber)
{
    const char* what = "Invalid line length detected.";
    switch (code)
    {
    case REGISTER_LINE_NOT_S3:
        what = "Invalid format - expected S3 at beginning of line.";
        break;
    case REGISTER_LINE_BAD_BYTE_COUNT:
        what = "Invalid format - SRecord byte count is incorrect.";
        break;
    case REGISTER_LINE_BAD_OFFSET:
        what = "Invalid format - offset field does not contain a hex value.";
        break;
    case REGISTER_LINE_BAD_VALUE:
        what = "Invalid format - value field does not contain a hex value.";
        break;
    case kBadChecksum:
        what = "Invalid format - SRecord checksum is incorrect.";
        break;
    case kOffsetOutOfRange:
        what = "Invalid offset - not a register of the maintenance space.";
        break;
    default:
        break;
    }
    return StringPrintf("Line %zu: %s", lineNumber, what);
}

bool CRegisterFileLoader::Parse(const std::string& text, bool sRecords, std::vector<RegisterValue>& values,
                                std::string& error)
{
    values.clear();
    const size_t width = sRecords ? kS3Width : kCsvWidth;
    size_t start = 0;
    for (size_t lineNumber = 1; start < text.size(); ++lineNumber)
    {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // The format counts a carriage return at the end of every line. Files written here end their
        // lines with a bare line feed, so a line one short of the width without one gets it added.
        if (line.size() + 1 == width && line.back() != '\r')
            line += '\r';
        std::istringstream one(line);
        RegisterValue value;
        int32_t code = sRecords ? ReadS3RegisterLine(one, value.Offset, value.Value)
                                : ReadCsvRegisterLine(one, value.Offset, value.Value);
        if (code == REGISTER_LINE_READ && sRecords && !S3ChecksumMatches(line))
            code = kBadChecksum;
        if (code == REGISTER_LINE_READ && (value.Offset > kMaxOffset || value.Offset % 4 != 0))
            code = kOffsetOutOfRange;
        if (code != REGISTER_LINE_READ)
        {
            error = LineError(code, lineNumber);
            values.clear();
            return false;
        }
        values.push_back(value);
    }
    return true;
}

bool CRegisterFileLoader::Apply(const CNetworkModel& model, CPEPrimitive& pe,
                                const std::vector<RegisterValue>& values, bool connected)
{
    PEAddress address;
    CMapRouteResolver routes(m_hal, CMapRouteResolver::Mode::kByOwnID, model.ActivePEs,
                             model.ActiveConnections);
    if (connected && !routes.Resolve(pe, address))
        return false;
    // A file of up to 128 MiB is one write a value: the progress window keeps the program answering and
    // Cancel stops between two writes (what was written and stored stays).
    CWorkingDlg working("Loading registers.  Please wait...");
    working.ShowCancelButton(true);
    working.SetProgressRange(1, 0, kProgressSteps);
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (connected || i % kStoresPerPump == 0)
        {
            working.SetProgressPos(1, int32_t(i * kProgressSteps / values.size()));
            working.SetStatusText(StringPrintf("Loading register %zu of %zu", i + 1, values.size()));
            working.AddDetailLine("");
            if (working.Cancelled())
                return false;
        }
        const RegisterValue& value = values[i];
        if (CPERegisterValue* stored = pe.RegisterValues.FindByOffset(value.Offset))
        {
            stored->Value = value.Value;
            stored->Modified = true;
        }
        else
            pe.RegisterValues.AddOffsetValue(value.Offset, value.Value, true);
        if (!connected)
            continue;
        const int32_t status =
            m_hal.MaintWrite(0, address.destId, address.hopCount, value.Offset, &value.Value, 1, 4, 0);
        if (status != 0)
        {
            ShowMessage(StringPrintf("Unable to write register %06Xh.\n\n%s", value.Offset,
                                     StatusCodeToText(status).c_str()),
                        MB_OK | MB_ICONERROR);
            return false;
        }
    }
    return true;
}

bool CRegisterFileLoader::Load(CNetworkModel& model, CPEPrimitive& pe, bool connected)
{
    CnbMessageBox().DoMessageBox(
        "LoadRegisters",
        "You must ensure that the file you load is compatible with the PE that you have selected.",
        MB_OK | MB_ICONINFORMATION);
    FileChooserRequest request;
    request.filter = "CSV Files (*.csv)|*.csv|S-Record Files (*.sre)|*.sre||";
    request.defaultExtension = "sre";
    std::string path;
    if (!GetFileChooser().Choose(request, path))
        return false;
    const std::string ext = Extension(path);
    if (ext != "csv" && ext != "sre")
        return false;
    std::string text;
    if (!ReadBounded(path, text))
    {
        ShowMessage("Unable to open file.", MB_OK | MB_ICONERROR);
        return false;
    }
    std::vector<RegisterValue> values;
    std::string error;
    if (text.size() > kMaxFileBytes || !Parse(text, ext == "sre", values, error))
    {
        ShowMessage(error.empty() ? std::string("Unable to open file.") : error, MB_OK | MB_ICONERROR);
        return false;
    }
    model.Modified = true;
    return Apply(model, pe, values, connected);
}
