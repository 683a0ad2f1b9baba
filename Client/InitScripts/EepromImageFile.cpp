#include "EepromImageFile.h"

#include "SRecord.h"
#include "StringPrintf.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{
constexpr const char* kWillNotFit = "The selected image is will not fit in the specified EEPROM.";

std::string OpenFailure(const std::string& path)
{
    return StringPrintf("Unable to open %s\n\n%s", path.c_str(), std::strerror(errno));
}

bool LoadBinary(std::ifstream& file, uint32_t eepromSize, std::vector<uint8_t>& image, std::string& message)
{
    file.seekg(0, std::ios::end);
    const std::streamoff length = file.tellg();
    file.seekg(0);
    if (length > std::streamoff(CEepromImageFile::kMaxBinarySize))
        message = "The selected image is too large.";
    else if (length > std::streamoff(eepromSize))
        message = kWillNotFit;
    else if (!file.read(reinterpret_cast<char*>(image.data()), length))
        message = "Unable to read EEPROM image file.";
    return message.empty();
}

// The reader's bound keeps a record far out (FFFFFFF0h) from sizing the image; within it an image
// larger than the part gets the message about the part.
bool LoadSRecords(std::ifstream& file, uint32_t eepromSize, std::vector<uint8_t>& image, std::string& message)
{
    std::vector<uint8_t> read;
    if (!ReadSRecords(file, std::max(eepromSize, CEepromImageFile::kMaxBinarySize), read))
        return false;
    if (read.size() > eepromSize)
    {
        message = kWillNotFit;
        return false;
    }
    std::copy(read.begin(), read.end(), image.begin());
    return true;
}
} // namespace

std::string CEepromImageFile::Kind(const std::string& path)
{
    const size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
    for (char& ch : extension)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return extension == "bin" || extension == "sre" ? extension : "";
}

bool CEepromImageFile::Load(const std::string& path, uint32_t eepromSize, std::vector<uint8_t>& image,
                            std::string& message)
{
    message.clear();
    const std::string kind = Kind(path);
    if (kind.empty())
    {
        message = "Unknown file type.  Must be .bin or .sre";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        message = OpenFailure(path);
        return false;
    }
    image.assign(eepromSize, 0xFF);
    return kind == "sre" ? LoadSRecords(file, eepromSize, image, message)
                         : LoadBinary(file, eepromSize, image, message);
}

bool CEepromImageFile::Save(const std::string& path, const std::vector<uint8_t>& image, std::string& message)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
    {
        message = OpenFailure(path);
        return false;
    }
    const bool written =
        Kind(path) == "sre"
            ? WriteSRecords(image.data(), image.size(), file, 0, 2)
            : bool(file.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size())));
    if (!written || !file.flush())
        message = StringPrintf("Unable to write %s", path.c_str());
    return message.empty();
}
