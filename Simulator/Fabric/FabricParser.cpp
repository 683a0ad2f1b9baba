#include "FabricParser.h"

#include <cctype>
#include <charconv>
#include <sstream>

namespace
{
constexpr size_t kMaxLine = 1000;
constexpr uint32_t kMaxPEs = 5000;
constexpr size_t kMaxName = 64;
// The port count is an 8-bit field of the Switch Port Information CAR.
constexpr uint32_t kMaxPorts = 255;

// 0x1F and 1Fh are hexadecimal, anything else decimal; the whole text must be the number.
bool ParseNumber(const std::string& text, uint32_t& value)
{
    std::string digits = text;
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits = digits.substr(2), base = 16;
    else if (digits.size() > 1 && (digits.back() == 'h' || digits.back() == 'H'))
        digits.pop_back(), base = 16;
    const char* end = digits.data() + digits.size();
    const auto result = std::from_chars(digits.data(), end, value, base);
    return !digits.empty() && result.ec == std::errc() && result.ptr == end;
}

bool IsName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxName)
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            return false;
    return true;
}

bool NumberField(const std::string& value, uint32_t limit, uint32_t& out)
{
    return ParseNumber(value, out) && out <= limit;
}

// One key=value or flag field of a PE line.
bool ApplyPEField(const std::string& field, SimPEConfig& config)
{
    const size_t eq = field.find('=');
    const std::string key = field.substr(0, eq);
    if (eq == std::string::npos)
    {
        bool* flags[] = {&config.bSwitch, &config.bHost, &config.bLargeTransport, &config.bSilent,
                         &config.bLockStuck};
        const char* names[] = {"switch", "host", "large", "silent", "lockstuck"};
        for (size_t i = 0; i < 5; ++i)
            if (key == names[i])
                return *flags[i] = true;
        return false;
    }
    const std::string value = field.substr(eq + 1);
    uint32_t n = 0;
    if (key.rfind("reg.", 0) == 0)
    {
        // Register offsets are always hexadecimal, as register maps write them.
        uint32_t offset = 0;
        const std::string hex = key.substr(4);
        const auto r = std::from_chars(hex.data(), hex.data() + hex.size(), offset, 16);
        if (hex.empty() || r.ec != std::errc() || r.ptr != hex.data() + hex.size() || offset > 0xFFFFFF ||
            (offset & 3) || !ParseNumber(value, n))
            return false;
        config.presets[offset] = n;
        return true;
    }
    if (key == "device" && NumberField(value, 0xFFFF, n))
        return config.wDeviceID = static_cast<uint16_t>(n), true;
    if (key == "vendor" && NumberField(value, 0xFFFF, n))
        return config.wVendorID = static_cast<uint16_t>(n), true;
    if (key == "asmid" && NumberField(value, 0xFFFF, n))
        return config.wAssemblyID = static_cast<uint16_t>(n), true;
    if (key == "asmvendor" && NumberField(value, 0xFFFF, n))
        return config.wAssemblyVendorID = static_cast<uint16_t>(n), true;
    if (key == "ports" && NumberField(value, kMaxPorts, n) && n > 0)
        return config.ulNumPorts = n, true;
    if (key == "lock" && NumberField(value, 0xFFFF, n))
        return config.wLockHolder = static_cast<uint16_t>(n), true;
    if (key == "limit" && NumberField(value, 0xFFFF, n))
        return config.ulRouteLimit = n, true;
    if (key == "features" && ParseNumber(value, n))
        return config.ulFeatures = n, config.bHasFeatures = true;
    return false;
}

bool ParseEnd(const std::string& text, const CSimFabric& fabric, uint32_t& pe, uint32_t& port)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    const auto found = fabric.FindPE(text.substr(0, colon));
    if (!found || !ParseNumber(text.substr(colon + 1), port))
        return false;
    pe = *found;
    return true;
}
} // namespace

bool CFabricParser::ParsePE(const std::vector<std::string>& fields, CSimFabric& fabric, std::string& error)
{
    if (fields.size() < 2 || !IsName(fields[1]) || fabric.FindPE(fields[1]))
        return error = "a PE needs a new name of letters, digits, '_' or '-'", false;
    if (fabric.NumPEs() >= kMaxPEs)
        return error = "too many PEs", false;
    SimPEConfig config;
    config.name = fields[1];
    for (size_t i = 2; i < fields.size(); ++i)
        if (!ApplyPEField(fields[i], config))
            return error = "bad PE field '" + fields[i] + "'", false;
    fabric.AddPE(config);
    return true;
}

bool CFabricParser::ParseLink(const std::vector<std::string>& fields, CSimFabric& fabric, std::string& error)
{
    uint32_t peA = 0, portA = 0, peB = 0, portB = 0, speed = 3125, trainsAt = 0;
    bool trained = true;
    if (fields.size() < 3 || !ParseEnd(fields[1], fabric, peA, portA) ||
        !ParseEnd(fields[2], fabric, peB, portB))
        return error = "a link joins two ends written NAME:PORT of PEs named before", false;
    for (size_t i = 3; i < fields.size(); ++i)
    {
        if (fields[i] == "down")
            trained = false;
        else if (fields[i].rfind("trainsat=", 0) == 0 && ParseNumber(fields[i].substr(9), trainsAt))
            continue;
        else if (fields[i].rfind("speed=", 0) != 0 || !ParseNumber(fields[i].substr(6), speed))
            return error = "bad link field '" + fields[i] + "'", false;
    }
    if (!fabric.Connect(peA, portA, peB, portB, speed, trained))
        return error = "no such port, or the port is linked already", false;
    if (trainsAt)
        fabric.SetLinkTrainsAt(peA, portA, trainsAt);
    return true;
}

bool CFabricParser::ParseFlow(const std::vector<std::string>& fields, CSimFabric& fabric, std::string& error)
{
    const auto source = fields.size() >= 3 ? fabric.FindPE(fields[1]) : std::nullopt;
    const auto dest = fields.size() >= 3 ? fabric.FindPE(fields[2]) : std::nullopt;
    if (!source || !dest)
        return error = "a flow runs from one PE named before to another", false;
    CSimTrafficFlows::Flow flow;
    flow.sourcePE = *source;
    flow.destPE = *dest;
    uint32_t rate = 0;
    for (size_t i = 3; i < fields.size(); ++i)
    {
        const std::string& f = fields[i];
        if (!(f.rfind("rate=", 0) == 0 && ParseNumber(f.substr(5), rate)) &&
            !(f.rfind("size=", 0) == 0 && ParseNumber(f.substr(5), flow.packetBytes) &&
              flow.packetBytes > 0 && flow.packetBytes <= 276) &&
            !(f.rfind("prio=", 0) == 0 && ParseNumber(f.substr(5), flow.priority) && flow.priority < 4))
            return error = "bad flow field '" + f + "'", false;
    }
    flow.packetsPerSecond = rate;
    fabric.StartTraffic(flow);
    return true;
}

bool CFabricParser::Parse(const std::string& text, CSimFabric& fabric, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    for (uint32_t number = 1; std::getline(lines, line); ++number)
    {
        if (line.size() > kMaxLine)
            return error = "line " + std::to_string(number) + ": too long", false;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;)
            fields.push_back(word);
        if (fields.empty())
            continue;
        bool ok = false;
        if (fields[0] == "pe")
            ok = ParsePE(fields, fabric, error);
        else if (fields[0] == "link")
            ok = ParseLink(fields, fabric, error);
        else if (fields[0] == "flow")
            ok = ParseFlow(fields, fabric, error);
        else
            error = "unknown keyword '" + fields[0] + "'";
        if (!ok)
            return error = "line " + std::to_string(number) + ": " + error, false;
    }
    return true;
}
