#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPERegisterValueList;
class CRioHal;

// Runs a simple script, one register access a line, against one PE reached by destination ID and hop
// count: "W offset data" writes and reads back, "w offset data" also reports the value read back,
// "r offset" reads and reports; "//" starts a comment. The output is the text the script window shows.
class CSimpleScriptInterpreter
{
public:
    static constexpr size_t kMaxLine = 256;
    static constexpr uint32_t kMaxOffset = 0xFFFFFF;
    // Writes go at the read-back's priority, so the read-back cannot overtake its write.
    static constexpr uint32_t kPriority = 2;

    struct Outcome
    {
        std::string output;
        int32_t warnings = 0;
        int32_t failedLine = -1; // index of the line that ended the run; -1 when it completed
    };

    // values: the target PE's remembered register values, updated by what is read (may be null).
    CSimpleScriptInterpreter(CRioHal& hal, uint32_t destId, uint8_t hopCount, CPERegisterValueList* values);

    Outcome Run(const std::string& script);
    // The lines of a script as the script box holds them ("\r\n" or "\n" between lines).
    static std::vector<std::string> SplitLines(const std::string& script);
    // The address and data rules: hexadecimal of 1 to 8 digits after an optional "0x" (or "0X"), or
    // "-1" for all ones of the field; false for anything else.
    static bool ParseField(const std::string& field, uint32_t allOnes, uint32_t& value);

private:
    bool RunLine(const std::string& line);
    bool Write(uint32_t offset, const std::vector<std::string>& fields, bool report);
    bool Read(uint32_t offset, const char* failure, uint32_t& value);
    void Remember(uint32_t offset, uint32_t value);
    void Warn(const std::string& text);

    CRioHal& m_hal;
    uint32_t m_destId;
    uint8_t m_hopCount;
    CPERegisterValueList* m_values;
    Outcome m_outcome;
};
