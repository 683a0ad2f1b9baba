/*
 * Turns the bytes of a library file into UTF-8 text, extracts the comment lines at its head and
 * formats such lines again for writing. Reading takes two steps in order: the bytes are decoded
 * first, then the head is scanned line by line.
 */
#include "LibraryFileText.h"

#include "TextEncoding.h"

#include <sstream>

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
    // The two markers need seven characters together. Without the length test "<!-->" would match
    // both by sharing its dashes, and size() - 7 in ReadHeadComments would wrap around.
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
        // A blank line ends the head too.
        if (!IsCommentLine(line))
            break;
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
