#include "FileChooser.h"

#include "ConsoleFileChooser.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<CFileChooser*> g_chooser{nullptr};

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}
} // namespace

CFileChooser& GetFileChooser()
{
    static CConsoleFileChooser console;
    CFileChooser* chooser = g_chooser.load();
    return chooser ? *chooser : console;
}

CFileChooser* SetFileChooser(CFileChooser* chooser)
{
    return g_chooser.exchange(chooser);
}

// Parts come in pairs up to the first empty description (the closing "||"); an odd part left over is a
// description without patterns and is dropped.
std::vector<FileFilterEntry> ParseFileFilter(const std::string& filter)
{
    std::vector<FileFilterEntry> entries;
    const std::vector<std::string> parts = Split(filter, '|');
    for (size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2)
        entries.push_back({parts[i], Split(parts[i + 1], ';')});
    return entries;
}
