#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The seam to the system clipboard for the program's own binary formats, named by their registered
// format name. The windowed programs install the desktop clipboard; until then (and in tests) a
// clipboard inside the process serves.
class CClipboard
{
public:
    virtual ~CClipboard() = default;

    // Replaces the clipboard's contents with data under format; false when the clipboard refuses.
    virtual bool SetData(const std::string& format, const std::vector<uint8_t>& data) = 0;
    // False when the clipboard holds no data of format.
    virtual bool GetData(const std::string& format, std::vector<uint8_t>& data) = 0;
    virtual bool HasFormat(const std::string& format) = 0;
};

// The clipboard in force: one inside the process until a program installs another.
CClipboard& GetClipboard();
// Installs clipboard (not owned; nullptr restores the one inside the process); returns the one replaced.
CClipboard* SetClipboard(CClipboard* clipboard);
