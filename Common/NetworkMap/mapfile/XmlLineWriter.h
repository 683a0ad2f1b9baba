#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Builds an XML text one element a line, indented by one tab per level.
class CXmlLineWriter
{
public:
    explicit CXmlLineWriter(std::string& out) : m_out(out) {}

    void Line(std::string_view text);
    void Open(std::string_view name, std::string_view attributes = {});
    void Close(std::string_view name);
    void Text(std::string_view name, std::string_view text);
    void Int(std::string_view name, int64_t value);
    void Bool(std::string_view name, bool value) { Raw(name, value ? "Yes" : "No"); }
    // A value that needs no escaping (numbers, fixed words).
    void Raw(std::string_view name, std::string_view value);

    // An element with attributes, built in place so that a line costs no allocation:
    // w.Start("Route").Attr("DestID", id).Attr("Type", "Port").End(). name must live until the line
    // is ended.
    CXmlLineWriter& Start(std::string_view name);
    CXmlLineWriter& Attr(std::string_view name, std::string_view value); // written as it stands
    CXmlLineWriter& Attr(std::string_view name, int64_t value);
    // Upper-case hexadecimal of at least minDigits digits, after prefix.
    CXmlLineWriter& HexAttr(std::string_view name, uint64_t value, int minDigits,
                            std::string_view prefix = {});
    void End() { m_out += "/>\n"; }
    // Ends the start tag of an element whose children follow, closed by Close.
    void EndOpen();
    // Ends the line with the content and the end tag.
    void EndWith(std::string_view content);
    void EndWith(int64_t content);
    void EndWithHex(uint64_t content, int minDigits);

    // Text as element content: the XML entities, and carriage returns as references so that CR LF
    // comes back as written; characters XML cannot hold are dropped.
    static void AppendEscaped(std::string& out, std::string_view text);
    // value in hexadecimal, at least minDigits digits, in upper or lower case.
    static void AppendHex(std::string& out, uint64_t value, int minDigits, bool upper);

private:
    void Element(std::string_view name, std::string_view value, bool escape);
    void EndTag();
    void Indent() { m_out.append(size_t(m_level), '\t'); }

    std::string& m_out;
    int m_level = 0;
    std::string_view m_started; // the element Start began
};
