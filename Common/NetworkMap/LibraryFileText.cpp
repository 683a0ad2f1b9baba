/*
 * Reads a file's bytes, decodes them to text, and converts the XML comments at the head of a text
 * to plain lines and back. The functions share no state and hand everything on through strings, so
 * the caller joins the steps. Head comments are handled a line at a time, one comment to a line.
 */
#include "LibraryFileText.h"

#include "TextEncoding.h"

#include <cerrno>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace
{
std::string TrimBlanks(const std::string& line)
{
    const char* blanks = " \t\r";
    const size_t first = line.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}

bool IsCommentLine(const std::string& line)
{
    // The marks take 4 + 3 characters; the length check keeps them from sharing dashes in a
    // shorter line.
    return line.size() >= 7 && line.rfind("<!--", 0) == 0 && line.compare(line.size() - 3, 3, "-->") == 0;
}
} // namespace

std::string DecodeLibraryBytes(const std::string& bytes)
{
    const bool bom = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
    return DecodeLegacyText(bom ? std::string_view(bytes).substr(3) : std::string_view(bytes));
}

std::string ReadHeadComments(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line); // the declaration
    std::string comments;
    while (std::getline(lines, line))
    {
        line = TrimBlanks(line);
        // A blank line ends the head too, since it is no comment once trimmed.
        if (!IsCommentLine(line))
            break;
        // Cuts 4 characters in front and 3 behind: a 10-character line leaves 3, and a 7-character
        // one leaves an empty line.
        comments += StripXmlControls(line.substr(4, line.size() - 7)) + "\n";
    }
    return comments;
}

std::string FormatHeadComments(const std::string& commentText)
{
    std::istringstream lines(commentText);
    std::string line;
    std::string out;
    while (std::getline(lines, line))
    {
        const std::string text = MakeXmlCommentText(line);
        if (!text.empty())
            out += "<!--" + text + "-->\r\n";
    }
    return out;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, bool& opened)
{
    // Plain reads, so that a failing read (a folder, an I/O error) is seen rather than taken for the
    // end of the file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    opened = fd >= 0;
    if (!opened)
        return false;
    std::string content;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) != 0)
    {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        content.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    // A negative count means the loop stopped on an error; bytes then keeps its old value, and
    // opened tells this case from a file that could not be opened.
    if (got < 0)
        return false;
    bytes = std::move(content);
    return true;
}
