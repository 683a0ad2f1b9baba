#pragma once

#include <string>
#include <vector>

// What a file dialog asks. The filter keeps the programs' own notation: pairs of a description and
// semicolon-separated patterns, each part ended by '|', the whole ended by a second '|', as in
// "Map Files (*.twm)|*.twm|All Files (*.*)|*.*||".
struct FileChooserRequest
{
    std::string title; // empty: the dialog's own ("Open" or "Save As")
    std::string filter;
    std::string defaultExtension; // without the dot; added to a typed name that has none
    std::string initialPath;      // a folder, or a file name to start from
    bool save = false;            // a Save As dialog (asks before replacing a file) rather than Open
    bool folder = false;          // chooses an existing folder (the filter is not used)
};

// The seam to the file dialog. The windowed programs show one; command-line programs read a path from
// the terminal; tests answer from a script.
class CFileChooser
{
public:
    virtual ~CFileChooser() = default;
    // True with the chosen path, false when the person cancelled.
    virtual bool Choose(const FileChooserRequest& request, std::string& path) = 0;
};

// The chooser in force; the console one until a program or test installs another.
CFileChooser& GetFileChooser();
// Installs chooser (not owned; nullptr restores the console one) and returns the one it replaces.
CFileChooser* SetFileChooser(CFileChooser* chooser);

// The filter's (description, patterns) pairs; patterns split at ';'.
struct FileFilterEntry
{
    std::string description;
    std::vector<std::string> patterns;
    bool operator==(const FileFilterEntry&) const = default;
};
std::vector<FileFilterEntry> ParseFileFilter(const std::string& filter);
