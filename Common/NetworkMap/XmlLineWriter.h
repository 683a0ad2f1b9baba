#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

// Builds an XML text one element a line, indented by one tab per level. Each line is put together in a
// buffer of the writer's and added to the text whole, so the text always ends with a complete line.
class CXmlLineWriter
{
public:
    explicit CXmlLineWriter(std::string& out) : m_out(out) {}

    void Line(std::string_view text)
    {
        Begin();
        Put(text);
        EndLine();
    }
    void Open(std::string_view name, std::string_view attributes = {});
    void Close(std::string_view name)
    {
        --m_level;
        Begin();
        Put("</");
        Put(name);
        Put('>');
        EndLine();
    }
    void Text(std::string_view name, std::string_view text);
    void Int(std::string_view name, int64_t value) { Start(name).EndWith(value); }
    void Bool(std::string_view name, bool value) { Raw(name, value ? "Yes" : "No"); }
    // A value that needs no escaping (numbers, fixed words).
    void Raw(std::string_view name, std::string_view value) { Start(name).EndWith(value); }

    // An element with attributes, built in place so that a line costs no allocation:
    // w.Start("Route").Attr("DestID", id).Attr("Type", "Port").End(). name must live until the line
    // is ended.
    CXmlLineWriter& Start(std::string_view name)
    {
        Begin();
        Put('<');
        Put(name);
        m_started = name;
        return *this;
    }
    CXmlLineWriter& Attr(std::string_view name, std::string_view value) // written as it stands
    {
        AttrName(name);
        Put(value);
        Put('"');
        return *this;
    }
    CXmlLineWriter& Attr(std::string_view name, int64_t value)
    {
        AttrName(name);
        PutInt(value);
        Put('"');
        return *this;
    }
    // Upper-case hexadecimal of at least minDigits digits, after prefix.
    CXmlLineWriter& HexAttr(std::string_view name, uint64_t value, int minDigits,
                            std::string_view prefix = {});
    void End()
    {
        Put("/>");
        EndLine();
    }
    // Ends the start tag of an element whose children follow, closed by Close.
    void EndOpen()
    {
        Put('>');
        EndLine();
        ++m_level;
    }
    // Ends the line with the content and the end tag.
    void EndWith(std::string_view content)
    {
        Put('>');
        Put(content);
        EndTag();
    }
    void EndWith(int64_t content)
    {
        Put('>');
        PutInt(content);
        EndTag();
    }
    void EndWithHex(uint64_t content, int minDigits);

    // Hands the text over to sink whenever it holds pieceSize bytes or more; the sink takes the text and
    // leaves an empty buffer to go on with.
    void SetSink(size_t pieceSize, std::function<void(std::string&)> sink);
    // Hands over what is left.
    void Flush();

    // Text as element content: the XML entities, and carriage returns as references so that CR LF
    // comes back as written; characters XML cannot hold are dropped.
    static void AppendEscaped(std::string& out, std::string_view text);
    // value in hexadecimal, at least minDigits digits, in upper or lower case.
    static void AppendHex(std::string& out, uint64_t value, int minDigits, bool upper);

private:
    static constexpr size_t kMaxIntDigits = 20;

    // Starts a line at the current level.
    void Begin()
    {
        m_length = 0;
        for (int level = m_level; level > 0; level -= kTabs.size())
        {
            Put(kTabs.substr(0, size_t(level)));
        }
    }
    void AttrName(std::string_view name)
    {
        Put(' ');
        Put(name);
        Put("=\"");
    }
    void EndTag()
    {
        Put("</");
        Put(m_started);
        Put('>');
        EndLine();
    }
    void EndLine()
    {
        Put('\n');
        m_out.append(m_line.data(), m_length);
        if (m_out.size() >= m_pieceSize)
        {
            Flush();
        }
    }
    // Where the next n bytes of the line go.
    char* Room(size_t n)
    {
        if (m_length + n > m_line.size())
        {
            Grow(n);
        }
        return m_line.data() + m_length;
    }
    void Grow(size_t n);
    void Put(std::string_view text)
    {
        std::memcpy(Room(text.size()), text.data(), text.size());
        m_length += text.size();
    }
    void Put(char c)
    {
        *Room(1) = c;
        ++m_length;
    }
    void PutInt(int64_t value)
    {
        char* at = Room(kMaxIntDigits);
        m_length += size_t(std::to_chars(at, at + kMaxIntDigits, value).ptr - at);
    }

    static constexpr std::string_view kTabs = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

    std::string& m_out;
    int m_level = 0;
    std::string_view m_started;                  // the element Start began
    std::string m_line = std::string(256, '\0'); // the line being built: its first m_length bytes
    size_t m_length = 0;
    size_t m_pieceSize = SIZE_MAX;
    std::function<void(std::string&)> m_sink;
};
