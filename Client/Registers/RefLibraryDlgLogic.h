#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPEPrimitive;

// The "Reference Library Settings" dialog's rules: the list that maps a device identity to the file of
// its reference manual, kept in the settings (section DocList), and how a PE's manual is opened.
class CRefLibraryDlgLogic
{
public:
    struct Row
    {
        uint16_t DeviceID = 0;
        uint16_t VendorID = 0;
        std::string Path;
        std::string DeviceText() const;
        std::string VendorText() const;
    };

    // Reads the list from the settings.
    void Load();
    // The three fields of a new entry; with showMessages the first problem is shown. True when "&Add"
    // may be pressed.
    bool Validate(const std::string& device, const std::string& vendor, const std::string& path,
                  bool showMessages) const;
    // "&Add" with valid fields: replaces the row of the same identity when the person agrees, else appends.
    void Add(const std::string& device, const std::string& vendor, const std::string& path);
    // "&Delete": removes the row; without one (-1) it beeps.
    void Delete(int row);
    // OK: writes NumDocs and one Doc%d per row, each path in full.
    void Save() const;
    const std::vector<Row>& Rows() const { return m_rows; }

    // The file-open dialog's settings for "...".
    static constexpr const char* kFilter = "PDF Files (*.pdf)|*.pdf|All Files|*.*||";

    // The PE's manual opened through the desktop; the messages of a failure shown. A path from the
    // settings is used only when it names a plain file that is not a program (a plain name is looked
    // for in the manual folder).
    static void OpenReferenceManual(const CPEPrimitive& pe);
    // The folder for manuals given by plain name: setting Directories\ManualDir, by default the
    // "Manuals" folder beside the module folder.
    static std::string GetManualDir();

private:
    static bool ParseEntry(const std::string& text, Row& row);
    std::vector<Row> m_rows;
};
