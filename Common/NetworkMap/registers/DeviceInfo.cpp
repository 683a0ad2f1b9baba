/*
 * Loads, edits and saves the index of a device's library: bitmap name, common name, PE type and a
 * table of contents naming its register and I2C blocks. Loading runs from Load through ReadFile to
 * ReadText, which fills a temporary object and assigns it only when every check has passed.
 * FormatFile turns the members back into text, for a direct save or for the PrepareSave and
 * CommitSave pair. The table is two parallel arrays, names and types, filled without gaps up to
 * m_tocCount. Load and save failures are shown to the user where they are found.
 */
#include "DeviceInfo.h"

#include "LibraryFileText.h"
#include "ModuleFolder.h"
#include "SafeFile.h"
#include "TextEncoding.h"
#include "UserPrompt.h"
#include "XMLHelper.h"

#include <cerrno>
#include <charconv>
#include <filesystem>

namespace
{
constexpr const char* kTableFull =
    "Cannot add new register block. Maximum number of register blocks reached.";

bool Exists(const std::string& path)
{
    // With the error code overload a path that cannot be examined counts as absent instead of
    // throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// "%d.%d": major and minor number; text after the minor number is ignored.
bool ParseVersion(const std::string& text, int32_t& major, int32_t& minor)
{
    const char* p = text.data();
    const char* end = p + text.size();
    // from_chars does not skip blanks itself. "1.3b" gives 1 and 3, while "1" fails for want of a
    // dot.
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    auto [afterMajor, e1] = std::from_chars(p, end, major);
    if (e1 != std::errc() || afterMajor == end || *afterMajor != '.')
        return false;
    auto [afterMinor, e2] = std::from_chars(afterMajor + 1, end, minor);
    return e2 == std::errc();
}

// The match is case-sensitive; 0 marks an unknown name, which makes ReadElements refuse the file.
int32_t ReadTOCType(const std::string& text)
{
    if (text == "Register")
        return kTOCTypeRegister;
    if (text == "I2C")
        return kTOCTypeI2C;
    return 0;
}

bool Fail(const std::string& message)
{
    ShowMessage(message);
    return false;
}
} // namespace

bool CDeviceInfo::Load(uint16_t deviceId, uint16_t vendorId, bool isSwitch)
{
    const std::string folder = GetModuleDir();
    // Digit 1 is preferred to 0, and the first file that exists decides: if it cannot be read, the
    // load fails without trying the other digit or the generic file.
    for (int32_t digit : {1, 0})
    {
        const std::string path = DeviceFilePath(folder, digit, deviceId, vendorId, ".twi");
        if (Exists(path))
            return ReadFile(path);
    }
    const uint16_t generic = isSwitch ? kGenericSwitchVendorId : kGenericEndpointVendorId;
    const std::string path = DeviceFilePath(folder, 0, kGenericDeviceId, generic, ".twi");
    if (!Exists(path))
        return Fail("The generic device file is missing.");
    return ReadFile(path);
}

bool CDeviceInfo::FindRegisterLibraryFile(uint16_t deviceId, uint16_t vendorId, int32_t& digit)
{
    const std::string folder = GetModuleDir();
    digit = -1;
    for (int32_t d = 9; d >= 0; --d)
    {
        if (Exists(DeviceFilePath(folder, d, deviceId, vendorId, ".twi")))
        {
            // The highest digit with a .twi file wins, even if its .twr file is missing. With .twi
            // files at 3 and 1 but a .twr only at 1, digit becomes 3 and the result is false.
            // Digit -1 means no .twi was found.
            digit = d;
            return Exists(DeviceFilePath(folder, d, deviceId, vendorId, ".twr"));
        }
    }
    return false;
}

bool CDeviceInfo::ReadFile(const std::string& path)
{
    // The index is loaded by its path as a whole; whatever keeps it from loading is a parse failure.
    std::string bytes;
    if (ReadFileLimited(path, kMaxLibraryFileBytes, bytes) != FileReadResult::Ok)
        return Fail("Error parsing file " + path);
    return ReadText(bytes, path);
}

bool CDeviceInfo::ReadText(const std::string& bytes, const std::string& path)
{
    const std::string text = DecodeLibraryBytes(bytes);
    CXMLHelper xml;
    std::string reason;
    if (!xml.LoadText(text, reason))
        return Fail("Error parsing file " + path);
    if (!xml.GetDocumentElement())
        return Fail("Document element is null.");
    // Everything is read into this object first, so a failed load leaves the current contents as
    // they were.
    CDeviceInfo loaded;
    if (!CheckVersion(xml, path) || !loaded.ReadElements(xml.GetDocumentElement(), path))
        return false;
    loaded.m_commentText = ReadHeadComments(text);
    *this = loaded;
    return true;
}

bool CDeviceInfo::CheckVersion(const CXMLHelper& xml, const std::string& path)
{
    std::string version;
    if (!xml.CheckDocumentVersion("TarnwickDeviceInfo", version))
        return Fail("The following support file has a bad or missing document version tag:\n\n" + path);
    int32_t major = 0;
    int32_t minor = 0;
    if (!ParseVersion(version, major, minor))
        return Fail("The following support file has a bad document version tag:\n\n" + path);
    // Only 1.3 is accepted, compared as numbers: "1.30" has minor number 30 and is refused.
    // FormatFile writes the same version as a literal, so the two must change together.
    if (major != 1 || minor != 3)
        return Fail("Unsupported file version detected on the following support file:\n\n" + path +
                    "\n\nPlease install the latest version.");
    return true;
}

// Fills the members as it goes and may stop halfway, so it should run on an object that can be
// thrown away. BitmapFile, PEType and TOC are required; CommonName may be missing.
bool CDeviceInfo::ReadElements(pugi::xml_node root, const std::string& path)
{
    std::string peType;
    if (!CXMLHelper::GetChildText(root, "BitmapFile", m_bitmapFile))
        return Fail("Invalid file format.  Missing BitmapFile\n\n" + path);
    CXMLHelper::GetChildText(root, "CommonName", m_commonName);
    if (!CXMLHelper::GetChildText(root, "PEType", peType))
        return Fail("Invalid file format.  Missing PEType\n\n" + path);
    m_peType = DecodePEType(peType);
    const pugi::xml_node toc = CXMLHelper::SelectChildNode(root, "TOC");
    if (!toc)
        return Fail("Invalid file format.  Can't find TOC\n\n" + path);
    for (pugi::xml_node entry : CXMLHelper::SelectChildNodes(toc, "TOCEntry"))
    {
        // This comes before the type checks, so an entry beyond the limit cannot make the load
        // fail either.
        if (m_tocCount == kMaxTOCEntries)
            break; // further entries are ignored
        std::string type;
        if (!CXMLHelper::GetAttributeText(entry, "Type", type))
            return Fail("Invalid file format.  Bad or missing 'Type' attribute on TOCEntry element.\n\n" +
                        path);
        if (ReadTOCType(type) == 0)
            return Fail("Invalid file format.  Invalid Type attribute on TOCEntry element.\n\n" + path);
        m_tocNames[m_tocCount] = CXMLHelper::GetNodeText(entry);
        m_tocTypes[m_tocCount++] = ReadTOCType(type);
    }
    return true;
}

// Writes the elements in a form ReadElements accepts. The common name appears twice, as an
// attribute and as an element; loading uses the element.
std::string CDeviceInfo::FormatFile() const
{
    std::string out = kLibraryDeclaration;
    out += FormatHeadComments(m_commentText);
    out +=
        "<TarnwickDeviceInfo Version=\"1.3\" CommonName=\"" + EscapeXmlAttribute(m_commonName) + "\" >\r\n";
    out += "\t<BitmapFile>" + EscapeXmlText(m_bitmapFile) + "</BitmapFile>\r\n";
    out += "\t<PEType>" + EncodePEType(m_peType) + "</PEType>\r\n";
    out += "\t<CommonName>" + EscapeXmlText(m_commonName) + "</CommonName>\r\n";
    out += "\t<TOC>\r\n";
    for (int32_t i = 0; i < m_tocCount; ++i)
    {
        // A type other than I2C is written as Register, so it comes back as a register entry.
        const char* type = m_tocTypes[i] == kTOCTypeI2C ? "I2C" : "Register";
        out += std::string("\t\t<TOCEntry Type=\"") + type + "\">" + EscapeXmlText(m_tocNames[i]) +
               "</TOCEntry>\r\n";
    }
    out += "\t</TOC>\r\n</TarnwickDeviceInfo>\r\n";
    return out;
}

namespace
{
// Takes an errno value, with 0 for success, and tells the user about a failure before returning
// false.
bool SaveSucceeded(int error)
{
    if (error == EACCES || error == EPERM || error == EROFS)
        return Fail("Permission denied. Please save to a different folder.");
    if (error != 0)
        return Fail("Error " + std::to_string(error) + ". Save failed.");
    return true;
}
} // namespace

bool CDeviceInfo::SaveFile(const std::string& path) const
{
    return SaveSucceeded(WriteFileSafely(path, FormatFile()));
}

bool CDeviceInfo::PrepareSave(const std::string& path, PreparedFile& prepared) const
{
    // The text is made at this point; CommitSave sees only the prepared file, so edits made in
    // between are not saved.
    return SaveSucceeded(PrepareFileSafely(path, FormatFile(), prepared));
}

bool CDeviceInfo::CommitSave(PreparedFile& prepared)
{
    return SaveSucceeded(CommitPreparedFile(prepared));
}

std::string CDeviceInfo::GetTOCEntryName(int32_t index) const
{
    // An empty result can also mean an entry whose name is empty.
    return InRange(index) ? m_tocNames[index] : std::string();
}

bool CDeviceInfo::SetTOCEntryName(int32_t index, const std::string& name)
{
    if (!InRange(index))
        return false;
    m_tocNames[index] = name;
    return true;
}

int32_t CDeviceInfo::GetTOCEntryType(int32_t index) const
{
    return InRange(index) ? m_tocTypes[index] : 0;
}

// Returns the new entry's index, or -1 when the table is full. Duplicate names are accepted,
// though FindTOCEntry then finds only the first.
int32_t CDeviceInfo::AddTOCEntry(const std::string& name, int32_t type)
{
    if (m_tocCount >= kMaxTOCEntries)
    {
        ShowMessage(kTableFull);
        return -1;
    }
    m_tocNames[m_tocCount] = name;
    m_tocTypes[m_tocCount] = type;
    return m_tocCount++;
}

// Inserts after index, so -1 puts the entry in front and the last index appends. In an empty table
// only -1 is accepted.
int32_t CDeviceInfo::InsertTOCEntry(int32_t index, const std::string& name, int32_t type)
{
    // An index past the last entry would leave a gap of counted empty entries.
    if (index < -1 || index >= m_tocCount)
    {
        ShowMessage("Bad insertion point " + std::to_string(index) + " " + std::to_string(m_tocCount));
        return -1;
    }
    if (m_tocCount >= kMaxTOCEntries)
    {
        ShowMessage(kTableFull);
        return -1;
    }
    // Moves from the end down so that no entry is overwritten before it is copied. For A, B, C and
    // index 0, C goes to 3, B to 2, and the new entry takes 1.
    for (int32_t i = m_tocCount; i > index + 1; --i)
    {
        m_tocNames[i] = m_tocNames[i - 1];
        m_tocTypes[i] = m_tocTypes[i - 1];
    }
    m_tocNames[index + 1] = name;
    m_tocTypes[index + 1] = type;
    ++m_tocCount;
    return index + 1;
}

int32_t CDeviceInfo::FindTOCEntry(const std::string& name) const
{
    // Only entries in use: an unused entry's empty name must not match.
    for (int32_t i = 0; i < m_tocCount; ++i)
    {
        if (m_tocNames[i] == name)
            return i;
    }
    return -1;
}

bool CDeviceInfo::DeleteTOCEntry(const std::string& name)
{
    const int32_t index = FindTOCEntry(name);
    if (index < 0)
        return false;
    // Closes the gap to keep the used entries contiguous; the bound on i + 1 keeps the copy from
    // reading past the last of them.
    for (int32_t i = index; i + 1 < m_tocCount; ++i)
    {
        m_tocNames[i] = m_tocNames[i + 1];
        m_tocTypes[i] = m_tocTypes[i + 1];
    }
    // After the decrement m_tocCount is the index of the vacated slot, which still holds a copy of
    // the last entry until cleared.
    --m_tocCount;
    m_tocNames[m_tocCount].clear();
    m_tocTypes[m_tocCount] = 0;
    return true;
}

void CDeviceInfo::SetDefaultBitmapFile()
{
    const char* prefix = nullptr;
    // The first matching flag sets the prefix, so a switch that is also a processor counts as a
    // switch. Memory only changes the ending: switch with memory gives "sw-mem", a plain bridge
    // "br-reg".
    if (m_peType & kPETypeSwitch)
        prefix = "sw-";
    else if (m_peType & kPETypeProcessor)
        prefix = "ep-";
    else if (m_peType & kPETypeBridge)
        prefix = "br-";
    const bool memory = (m_peType & kPETypeMemory) != 0;
    if (prefix)
        m_bitmapFile = std::string(prefix) + (memory ? "mem" : "reg");
    else
        m_bitmapFile = memory ? "mem-reg" : "unkwn-reg";
}

uint32_t CDeviceInfo::DecodePEType(const std::string& text)
{
    // The two words contain none of the four capitals tested below, so without these checks they
    // would decode to 0.
    if (text == "Unknown")
        return kPETypeUnknown;
    if (text == "Null")
        return kPETypeNull;
    uint32_t mask = 0;
    // Order and repetition do not matter and other characters are ignored: "SM" and "MS" give the
    // same mask.
    for (char c : text)
    {
        if (c == 'S')
            mask |= kPETypeSwitch;
        else if (c == 'B')
            mask |= kPETypeBridge;
        else if (c == 'M')
            mask |= kPETypeMemory;
        else if (c == 'P')
            mask |= kPETypeProcessor;
    }
    return mask;
}

std::string CDeviceInfo::EncodePEType(uint32_t mask)
{
    if (mask == kPETypeUnknown)
        return "Unknown";
    if (mask == kPETypeNull)
        return "Null";
    // Letters come out in the fixed order S, B, M, P, so a file that held "PS" is saved as "SP". A
    // mask of 0 gives an empty text, which decodes to 0 again.
    std::string text;
    if (mask & kPETypeSwitch)
        text += 'S';
    if (mask & kPETypeBridge)
        text += 'B';
    if (mask & kPETypeMemory)
        text += 'M';
    if (mask & kPETypeProcessor)
        text += 'P';
    return text;
}
