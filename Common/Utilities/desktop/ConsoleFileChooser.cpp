/*
 * Turns one line typed at a terminal into the chosen path. The caller's path is written only on
 * success.
 */
#include "ConsoleFileChooser.h"

#include <unistd.h>

CConsoleFileChooser::CConsoleFileChooser(std::FILE* out, std::FILE* in) : m_out(out), m_in(in) {}

bool CConsoleFileChooser::Choose(const FileChooserRequest& request, std::string& path)
{
    if (m_in == nullptr || !isatty(fileno(m_in)))
        return false;
    const std::string title = request.title.empty() ? (request.save ? "Save As" : "Open") : request.title;
    std::fprintf(m_out, "%s: ", title.c_str());
    std::fflush(m_out);
    char line[4096] = {};
    if (std::fgets(line, sizeof line, m_in) == nullptr)
        return false;
    std::string chosen = line;
    while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r'))
        chosen.pop_back();
    if (chosen.empty())
        return false;
    // The dot is looked for after the last slash only: with extension txt, /a.b/c becomes
    // /a.b/c.txt, while c.dat stays as it is. Without a slash the search starts at 0.
    if (!request.defaultExtension.empty() &&
        chosen.find('.', chosen.find_last_of('/') + 1) == std::string::npos)
        chosen += "." + request.defaultExtension;
    path = chosen;
    return true;
}
