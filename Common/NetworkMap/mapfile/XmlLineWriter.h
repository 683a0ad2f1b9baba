#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

// The steps of a line are small and many: inlined where they are used, so that names of known length
// are copied without a call.
#define TARNWICK_XML_INLINE [[gnu::always_inline]] inline

// Builds an XML text one element a line, indented by one tab per level. Lines are put together in a
// buffer of the writer's: added to out one by one, so that out always ends with a complete line, or
// handed in pieces of many lines to a sink.
class CXmlLineWriter
{
public:
    // The sink takes the text of a piece and leaves a buffer to go on with (whatever it holds).
    using Sink = std::function<void(std::string&)>;

    explicit CXmlLineWriter(std::string& out) : m_out(&out) {}
    // Hands the text over whenever it holds pieceSize bytes or more, and what is left on Flush. Lines
    // begin at level: a writer may make part of another's text.
    CXmlLineWriter(size_t pieceSize, Sink sink, int level = 0);

    int Level() const { return m_level; }
    // Whole lines another writer made at this one's level.
    void Lines(std::string_view text)
    {
        Put(text);
        if (m_length >= m_pieceSize)
        {
            Flush();
        }
    }

    void Line(std::string_view text)
    {
        Begin();
        Put(text);
        EndLine();
    }
    void Open(std::string_view name, std::string_view attributes = {});
    TARNWICK_XML_INLINE void Close(std::string_view name)
    {
        --m_level;
        Begin();
        Put("</");
        Put(name);
        Put('>');
        EndLine();
    }
    void Text(std::string_view name, std::string_view text);
    TARNWICK_XML_INLINE void Int(std::string_view name, int64_t value) { Start(name).EndWith(value); }
    TARNWICK_XML_INLINE void Bool(std::string_view name, bool value) { Raw(name, value ? "Yes" : "No"); }
    // A value that needs no escaping (numbers, fixed words).
    TARNWICK_XML_INLINE void Raw(std::string_view name, std::string_view value)
    {
        Start(name).EndWith(value);
    }

    // An element with attributes, built in place so that a line costs no allocation:
    // w.Start("Route").Attr("DestID", id).Attr("Type", "Port").End(). name must live until the line
    // is ended.
    TARNWICK_XML_INLINE CXmlLineWriter& Start(std::string_view name)
    {
        Begin();
        Put('<');
        Put(name);
        m_started = name;
        return *this;
    }
    TARNWICK_XML_INLINE CXmlLineWriter& Attr(std::string_view name, std::string_view value) // as it stands
    {
        AttrName(name);
        Put(value);
        Put('"');
        return *this;
    }
    TARNWICK_XML_INLINE CXmlLineWriter& Attr(std::string_view name, int64_t value)
    {
        AttrName(name);
        PutInt(value);
        Put('"');
        return *this;
    }
    // Upper-case hexadecimal of at least minDigits digits, after prefix.
    CXmlLineWriter& HexAttr(std::string_view name, uint64_t value, int minDigits,
                            std::string_view prefix = {});
    TARNWICK_XML_INLINE void End()
    {
        Put("/>");
        EndLine();
    }
    // Ends the start tag of an element whose children follow, closed by Close.
    TARNWICK_XML_INLINE void EndOpen()
    {
        Put('>');
        EndLine();
        ++m_level;
    }
    // Ends the line with the content and the end tag.
    TARNWICK_XML_INLINE void EndWith(std::string_view content)
    {
        Put('>');
        Put(content);
        EndTag();
    }
    TARNWICK_XML_INLINE void EndWith(int64_t content)
    {
        Put('>');
        PutInt(content);
        EndTag();
    }
    void EndWithHex(uint64_t content, int minDigits);

    // Adds the lines built to out, or hands them to the sink.
    void Flush();

    // Text as element content: the XML entities, and carriage returns as references so that CR LF
    // comes back as written; characters XML cannot hold are dropped.
    static void AppendEscaped(std::string& out, std::string_view text);
    // value in hexadecimal, at least minDigits digits, in upper or lower case.
    static void AppendHex(std::string& out, uint64_t value, int minDigits, bool upper);

private:
    static constexpr size_t kMaxIntDigits = 20;
    // Room for the line that ends a piece, so that the buffer seldom needs to grow.
    static constexpr size_t kRoomPastPiece = 4096;
    static constexpr std::string_view kTabs = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

    // Starts a line at the current level.
    TARNWICK_XML_INLINE void Begin()
    {
        for (int level = m_level; level > 0; level -= int(kTabs.size()))
        {
            Put(kTabs.substr(0, size_t(level)));
        }
    }
    TARNWICK_XML_INLINE void AttrName(std::string_view name)
    {
        Put(' ');
        Put(name);
        Put("=\"");
    }
    TARNWICK_XML_INLINE void EndTag()
    {
        Put("</");
        Put(m_started);
        Put('>');
        EndLine();
    }
    TARNWICK_XML_INLINE void EndLine()
    {
        Put('\n');
        if (m_length >= m_pieceSize)
        {
            Flush();
        }
    }
    // Where the next n bytes go.
    TARNWICK_XML_INLINE char* Room(size_t n)
    {
        if (m_length + n > m_line.size())
        {
            Grow(n);
        }
        return m_line.data() + m_length;
    }
    void Grow(size_t n);
    TARNWICK_XML_INLINE void Put(std::string_view text)
    {
        std::memcpy(Room(text.size()), text.data(), text.size());
        m_length += text.size();
    }
    TARNWICK_XML_INLINE void Put(char c)
    {
        *Room(1) = c;
        ++m_length;
    }
    TARNWICK_XML_INLINE void PutInt(int64_t value)
    {
        if (value >= 0 && value < 100000) // widths, ports, IDs, positions: nearly every number of a map
        {
            const size_t digits = value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : value < 10000 ? 4 : 5;
            char* end = Room(digits) + digits;
            for (size_t i = 0; i < digits; ++i, value /= 10)
            {
                *--end = char('0' + value % 10);
            }
            m_length += digits;
            return;
        }
        char* at = Room(kMaxIntDigits);
        m_length += size_t(std::to_chars(at, at + kMaxIntDigits, value).ptr - at);
    }

    std::string* m_out = nullptr; // null when a sink takes the text
    Sink m_sink;
    size_t m_pieceSize = 0; // 0: every line goes to out when it ends
    int m_level = 0;
    std::string_view m_started;                  // the element Start began
    std::string m_line = std::string(256, '\0'); // the text being built: its first m_length bytes
    size_t m_length = 0;
};

#undef TARNWICK_XML_INLINE
