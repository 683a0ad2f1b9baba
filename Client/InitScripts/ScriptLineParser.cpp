#include "ScriptLineParser.h"

#include "NumberNotation.h"

#include <strings.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> Tokens(std::string_view line)
{
    std::vector<std::string> tokens;
    size_t at = 0;
    while (at < line.size())
    {
        const size_t start = line.find_first_not_of(" \t\r\n", at);
        if (start == std::string_view::npos)
            break;
        const size_t end = std::min(line.find_first_of(" \t\r\n", start), line.size());
        tokens.emplace_back(line.substr(start, end - start));
        at = end;
    }
    return tokens;
}

bool Same(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// Walks the tokens after the operation word: each value is "Key:" then a number, as one token or
// as "Key:" and the number apart.
class KeyReader
{
public:
    explicit KeyReader(const std::vector<std::string>& tokens) : m_tokens(tokens) {}

    template <typename T>
    bool Read(const char* key, T& out)
    {
        if (m_at >= m_tokens.size())
            return false;
        const std::string& token = m_tokens[m_at++];
        const size_t keyLength = std::char_traits<char>::length(key);
        if (token.size() < keyLength || strncasecmp(token.c_str(), key, keyLength) != 0)
            return false;
        std::string number = token.substr(keyLength);
        if (number.empty() && m_at < m_tokens.size())
            number = m_tokens[m_at++];
        uint32_t value = 0;
        if (number.empty() || !ParseDwordEntry(number, &value, false) || value > T(~T(0)))
            return false;
        out = T(value);
        return true;
    }

private:
    const std::vector<std::string>& m_tokens;
    size_t m_at = 1;
};

bool ReadOperands(uint32_t op, KeyReader& keys, CScriptCommand& c)
{
    switch (op)
    {
    case CScriptCommand::kSetDest:
        return keys.Read("ShortID:", c.shortId) && keys.Read("LongID:", c.longId);
    case CScriptCommand::kMaintW:
        return keys.Read("Offset:", c.offset) && keys.Read("Value:", c.value);
    case CScriptCommand::kRoute:
        return keys.Read("Table:", c.table) && keys.Read("Target:", c.target) && keys.Read("Port:", c.port) &&
               keys.Read("Type:", c.routeType) && keys.Read("Special:", c.special);
    case CScriptCommand::kSetSpeed:
        return keys.Read("Port:", c.port) && keys.Read("Speed:", c.speedMHz);
    case CScriptCommand::kInitRT:
        return keys.Read("Table:", c.table);
    }
    return true;
}

uint32_t OperationOf(const std::string& word)
{
    static const struct
    {
        const char* word;
        uint32_t op;
    } kWords[] = {{"SETDEST", CScriptCommand::kSetDest},
                  {"MAINTW", CScriptCommand::kMaintW},
                  {"ROUTE", CScriptCommand::kRoute},
                  {"SPEED", CScriptCommand::kSetSpeed},
                  {"INITRT", CScriptCommand::kInitRT}};
    for (const auto& w : kWords)
        if (Same(word, w.word))
            return w.op;
    return CScriptCommand::kComment;
}
} // namespace

bool ParseScriptLine(std::string_view line, CScriptCommand& command, bool& skip)
{
    const std::vector<std::string> tokens = Tokens(line);
    skip = false;
    if (tokens.empty())
        return false;
    if (Same(tokens[0], "NOP"))
    {
        skip = true;
        return true;
    }
    CScriptCommand c;
    KeyReader keys(tokens);
    if (!keys.Read("Vendor:", c.vendorId) || !keys.Read("Device:", c.deviceId) ||
        !keys.Read("Dest:", c.destId) || !keys.Read("Hop:", c.hopCount))
        return false;
    c.op = OperationOf(tokens[0]);
    if (c.op == CScriptCommand::kComment)
    {
        skip = true;
        return true;
    }
    if (!ReadOperands(c.op, keys, c))
        return false;
    command = c;
    return true;
}
