#pragma once

#include <string>
#include <string_view>

// Text in memory is UTF-8. Files written by older Windows tools hold 8-bit Windows-1252 text even where
// they declare utf-8; such bytes are recognised by not being valid UTF-8.
bool IsValidUtf8(std::string_view bytes);
// bytes as UTF-8: unchanged when valid UTF-8, else decoded as Windows-1252.
std::string DecodeLegacyText(std::string_view bytes);
// bytes taken as Windows-1252, as UTF-8.
std::string DecodeCp1252(std::string_view bytes);

// False for the control characters that XML cannot hold (all below 20h but tab, line feed and carriage
// return).
inline bool IsXmlChar(char c)
{
    return static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r';
}

// Whether text holds one of the control characters that XML cannot hold.
bool HasXmlControls(std::string_view text);
// text without the control characters that XML cannot hold (all below 20h but tab, line feed and
// carriage return), which readers drop as the writers do.
std::string StripXmlControls(std::string_view text);
// The writers below always give UTF-8: text that is not valid UTF-8 is taken as Windows-1252, since a
// single stray byte would make a reader decode the whole file as 8-bit text.
// text for an XML element: the five special characters and carriage return (which a reader would
// turn into a line feed) as references; control characters that XML cannot hold are dropped.
std::string EscapeXmlText(std::string_view text);
// The same, appended to out.
void AppendEscapedXmlText(std::string& out, std::string_view text);
// The same for an attribute value, where a reader turns tabs and line breaks into blanks unless they
// are written as references.
std::string EscapeXmlAttribute(std::string_view text);
// text for the inside of an XML comment, which cannot hold "--" nor end in "-": a blank is put
// between such hyphens and after a final one; nothing is escaped, since comments are read as written.
std::string MakeXmlCommentText(std::string_view text);

// At most maxCharacters characters of UTF-8 text, never cutting a character in two.
std::string LimitUtf8Characters(std::string_view text, size_t maxCharacters);
