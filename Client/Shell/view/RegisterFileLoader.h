#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CNetworkModel;
class CPEPrimitive;
class CRioHal;

// Load Registers: register values from a CSV or S-record text file into a PE's register value list and,
// when connected, into the device.
class CRegisterFileLoader
{
public:
    struct RegisterValue
    {
        uint32_t Offset = 0;
        uint32_t Value = 0;
        bool operator==(const RegisterValue&) const = default;
    };

    // The maintenance space holds 2^24 bytes of 32-bit registers; a file may name each a few times over.
    static constexpr uint32_t kMaxOffset = 0xFFFFFC;
    static constexpr size_t kMaxFileBytes = size_t(1) << 27;

    explicit CRegisterFileLoader(CRioHal& hal) : m_hal(hal) {}

    // Every line of text as (offset, value); false with "Line %d: ..." for the first bad line.
    static bool Parse(const std::string& text, bool sRecords, std::vector<RegisterValue>& values,
                      std::string& error);

    // The whole command on pe of the active map; false when nothing was loaded.
    bool Load(CNetworkModel& model, CPEPrimitive& pe, bool connected);

    // Stores the values in the PE's list and, when connected, writes each with a one-word maintenance
    // write; false (with the message shown) at the first write that fails.
    bool Apply(const CNetworkModel& model, CPEPrimitive& pe, const std::vector<RegisterValue>& values,
               bool connected);

private:
    static std::string LineError(int32_t code, size_t lineNumber);

    CRioHal& m_hal;
};
