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
    // An element with attributes only; attributes is written as it stands.
    void Empty(std::string_view name, std::string_view attributes);

    // Text as element content: the XML entities, and carriage returns as references so that CR LF
    // comes back as written; characters XML cannot hold are dropped.
    static void AppendEscaped(std::string& out, std::string_view text);

private:
    void Element(std::string_view name, std::string_view value, bool escape);
    void Indent() { m_out.append(size_t(m_level), '\t'); }

    std::string& m_out;
    int m_level = 0;
};
