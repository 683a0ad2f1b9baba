#include "LibraryFileName.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <strings.h>

namespace fs = std::filesystem;

bool ParseLibraryFileName(const std::string& name, LibraryFileName& out)
{
    if (strcasecmp(name.c_str(), "GenericSwitch") == 0 || strcasecmp(name.c_str(), "GenericEndpoint") == 0)
    {
        out = {};
        return true;
    }
    if (name.size() < 3 || name.size() > 10 || !std::isdigit(static_cast<unsigned char>(name[0])) ||
        name[1] != '_')
        return false;
    uint32_t identity = 0;
    for (size_t i = 2; i < name.size(); ++i)
    {
        const char c = name[i];
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        const uint32_t digit =
            std::isdigit(static_cast<unsigned char>(c))
                ? static_cast<uint32_t>(c - '0')
                : static_cast<uint32_t>(std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        identity = identity << 4 | digit;
    }
    out.revision = name[0] - '0';
    out.deviceId = static_cast<uint16_t>(identity >> 16);
    out.vendorId = static_cast<uint16_t>(identity & 0xFFFF);
    return true;
}

std::string CanonicalLibraryName(int32_t revision, uint16_t deviceId, uint16_t vendorId)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d_%04X%04X", static_cast<int>(revision), deviceId, vendorId);
    return text;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string FindFileNoCase(const std::string& folder, const std::string& name)
{
    std::error_code error;
    const std::string exact = JoinPath(folder, name);
    if (fs::exists(exact, error))
        return exact;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
         it.increment(error))
    {
        const std::string entry = it->path().filename().string();
        if (strcasecmp(entry.c_str(), name.c_str()) == 0)
            return JoinPath(folder, entry);
    }
    return {};
}
