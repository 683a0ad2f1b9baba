/*
 * Keeps the list that pairs a device and vendor ID with a manual, and opens the manual for a PE.
 * Load and Save convert between the rows in memory and numbered text entries in the user's
 * settings; Add and Delete change only the rows, so edits last only once Save runs. Opening a
 * manual loads its own copy of the list from the settings, so it does not see unsaved edits. The
 * same file test guards both the entry of a path and its opening.
 */
#include "RefLibraryDlgLogic.h"

#include "DesktopOpener.h"
#include "ModuleFolder.h"
#include "NumberNotation.h"
#include "PEPrimitive.h"
#include "SettingsStore.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

namespace
{
constexpr const char* kSection = "DocList";

bool ParseID(const std::string& text, const char* tooBig, bool show, uint16_t& out)
{
    uint32_t value = 0;
    // Blank text fails here before the parser sees it, so an empty field brings up no message even
    // when show is set.
    if (text.find_first_not_of(" \t") == std::string::npos || !ParseDwordEntry(text, &value, show))
        return false;
    // 65535 passes and 65536 fails; without this test the cast below would turn 65536 into ID 0.
    if (value > 0xFFFF)
    {
        if (show)
            ShowMessage(tooBig);
        return false;
    }
    out = uint16_t(value);
    return true;
}

// A regular file without execute permission: something a viewer opens, never a program to start.
bool IsPlainDocument(const std::string& path)
{
    struct stat info
    {
    };
    // stat follows symbolic links, so a link is judged by its target. One execute bit for owner,
    // group or others is enough to refuse: mode 0644 passes, 0744 does not.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           !(info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH));
}

const char* OpenFailureText(int32_t result)
{
    switch (result)
    {
    case SHELL_FILE_NOT_FOUND:
        return "Error: File not found: '%s'";
    case SHELL_PATH_NOT_FOUND:
        return "Error: Path not found: '%s'";
    case SHELL_ACCESS_DENIED:
        return "Error: Access denied: '%s'";
    case SHELL_SHARING_VIOLATION:
        return "Error: Sharing violation: '%s'";
    case SHELL_ASSOCIATION_INCOMPLETE:
        return "Error: File name association incomplete or invalid: '%s'";
    case SHELL_NO_ASSOCIATION:
        return "Error: No application associated with the file: '%s'";
    // Out of memory also lands here, because its message has no place for a path; the caller tests
    // for it before asking for a text.
    default:
        return nullptr;
    }
}
} // namespace

std::string CRefLibraryDlgLogic::Row::DeviceText() const
{
    return StringPrintf("%04Xh", DeviceID);
}

std::string CRefLibraryDlgLogic::Row::VendorText() const
{
    return StringPrintf("%04Xh", VendorID);
}

// "dddd vvvv path": the path is what follows the second number and its blank.
bool CRefLibraryDlgLogic::ParseEntry(const std::string& text, Row& row)
{
    unsigned device = 0, vendor = 0;
    int end = 0;
    // %n is not counted in the result, so 2 means both numbers were read. The blank before %n
    // skips the separator: "0500 000d /m/a b.pdf" sets end to 10 and leaves "/m/a b.pdf", with the
    // blank inside the path kept.
    if (text.empty() || std::sscanf(text.c_str(), "%x %x %n", &device, &vendor, &end) < 2 || end == 0)
        return false;
    row = Row{uint16_t(device), uint16_t(vendor), text.substr(size_t(end))};
    return true;
}

void CRefLibraryDlgLogic::Load()
{
    m_rows.clear();
    const uint32_t count = ReadRegDword(kSection, "NumDocs", 0, HIVE_USER);
    // The fixed limit bounds the loop whatever count the settings hold. Entries that do not parse
    // are skipped, so a row's index can be lower than its Doc number.
    for (uint32_t i = 0; i < count && i < 10000; ++i)
    {
        std::string text;
        ReadRegString(kSection, StringPrintf("Doc%u", i), "", text, HIVE_USER);
        Row row;
        if (ParseEntry(text, row))
            m_rows.push_back(row);
    }
}

bool CRefLibraryDlgLogic::Validate(const std::string& device, const std::string& vendor,
                                   const std::string& path, bool show) const
{
    uint16_t id = 0;
    // Evaluation stops at the first failing field, so a bad device ID keeps the vendor ID from
    // being reported as well. The id itself is scratch and is thrown away.
    return ParseID(device, "Device ID cannot be larger than 0xFFFF (65535)", show, id) &&
           ParseID(vendor, "Vendor ID cannot be larger than 0xFFFF (65535)", show, id) &&
           IsPlainDocument(path);
}

void CRefLibraryDlgLogic::Add(const std::string& device, const std::string& vendor, const std::string& path)
{
    Row row;
    // Parsed again without messages; the path is not tested here, so that relies on an earlier
    // Validate.
    if (!ParseID(device, "", false, row.DeviceID) || !ParseID(vendor, "", false, row.VendorID))
        return;
    row.Path = path;
    for (Row& existing : m_rows)
        if (existing.DeviceID == row.DeviceID && existing.VendorID == row.VendorID)
        {
            // Either answer ends the call. Appending after a "No" would make a second row of the
            // same identity, which OpenReferenceManual could not reach because it stops at the
            // first match.
            if (ShowMessage("Overwrite existing entry?", MB_YESNO | MB_ICONQUESTION) == IDYES)
                existing = row;
            return;
        }
    m_rows.push_back(row);
}

void CRefLibraryDlgLogic::Delete(int row)
{
    if (row < 0 || size_t(row) >= m_rows.size())
    {
        GetUserPrompt().Beep(MB_OK);
        return;
    }
    // Later rows move down by one, so an index held from before the call may now name another row.
    m_rows.erase(m_rows.begin() + row);
}

// Paths are written in full: a manual deep in a folder tree keeps its whole name.
void CRefLibraryDlgLogic::Save() const
{
    // Rows are numbered from 0 without gaps, as Load expects. After the list shrinks, Load stops
    // at the new count and ignores higher Doc entries.
    WriteRegDword(kSection, "NumDocs", uint32_t(m_rows.size()), HIVE_USER);
    for (size_t i = 0; i < m_rows.size(); ++i)
        WriteRegString(kSection, StringPrintf("Doc%zu", i),
                       StringPrintf("%04x %04x ", m_rows[i].DeviceID, m_rows[i].VendorID) + m_rows[i].Path,
                       HIVE_USER);
}

std::string CRefLibraryDlgLogic::GetManualDir()
{
    // On a path that ends in a separator, the first parent_path only strips it: "/opt/app/bin/"
    // leads to "/opt/app/Manuals", whereas "/opt/app/bin" would lead to "/opt/Manuals".
    const std::string fallback =
        (std::filesystem::path(GetModuleDir()).parent_path().parent_path() / "Manuals").string();
    std::string folder;
    ReadRegString("Directories", "ManualDir", fallback, folder, HIVE_USER);
    return folder;
}

void CRefLibraryDlgLogic::OpenReferenceManual(const CPEPrimitive& pe)
{
    CRefLibraryDlgLogic library;
    library.Load();
    for (const Row& row : library.m_rows)
    {
        if (row.DeviceID != pe.DeviceID || row.VendorID != pe.VendorID)
            continue;
        const std::filesystem::path given(row.Path);
        // "a.pdf" equals its own file name and is looked up in the manual folder. "docs/a.pdf"
        // does not, and being relative it is refused below, since its target would depend on the
        // current directory.
        const bool plainName = given.has_filename() && given.filename() == given;
        const std::string path =
            plainName ? (std::filesystem::path(GetManualDir()) / given).string() : row.Path;
        if (!IsPlainDocument(path) || (!plainName && !given.is_absolute()))
        {
            ShowMessage(StringPrintf("Error: File not found: '%s'", row.Path.c_str()), MB_OK | MB_ICONERROR);
            return;
        }
        const int32_t result = GetDesktopOpener().Open(path);
        // Results up to 32 are failures and larger ones success, the convention of ShellExecute.
        if (result <= 32 && result == SHELL_OUT_OF_MEMORY)
            ShowMessage("Error: Out of memory", MB_OK | MB_ICONERROR);
        else if (const char* text = result <= 32 ? OpenFailureText(result) : nullptr)
            ShowMessage(StringPrintf(text, path.c_str()), MB_OK | MB_ICONERROR);
        return;
    }
    ShowMessage(
        "No manual specified for this type of PE.  Use Settings->Reference Library... to specify one.");
}
