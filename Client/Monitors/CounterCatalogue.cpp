#include "CounterCatalogue.h"

#include "StringPrintf.h"

#include <initializer_list>

namespace
{
constexpr uint16_t kIdtVendor = 0x0038;
constexpr uint32_t kPortBlock = 0xF40000;
constexpr uint32_t kPortStride = 0x100;
constexpr uint32_t kGen2Control = 0xF40004;
constexpr uint32_t kGen2EnableMask = 0x04000000;

struct Entry
{
    const char* name;
    uint32_t wordOffset;
};

using Set = std::initializer_list<Entry>;

const Set kSetA = {{"Port ACK Counter", 0x10},
                   {"Port NACK Counter", 0x14},
                   {"PPS Packet Counter", 0x18},
                   {"Switch Packet Counter", 0x1C}};
const Set kSetT = {{"Trace Match Counter 1", 0x20},
                   {"Trace Match Counter 2", 0x24},
                   {"Trace Match Counter 3", 0x28},
                   {"Trace Match Counter 4", 0x2C}};
const Set kSetBHead = {
    {"Port ACK Counter", 0x10}, {"Port NACK Counter", 0x14}, {"Switch Packet Counter", 0x1C}};
const Set kSetBFilters = {{"Filter Match Counter 1", 0x30},
                          {"Filter Match Counter 2", 0x34},
                          {"Filter Match Counter 3", 0x38},
                          {"Filter Match Counter 4", 0x3C}};
const Set kSetG = {{"VC0 ACKs Transmitted", 0x10},
                   {"VC0 NACKs Transmitted", 0x14},
                   {"VC0 Retry Symbols Transmitted", 0x18},
                   {"VC0 Packets Transmitted", 0x1C},
                   {"Trace Match Counter Value 1", 0x20},
                   {"Trace Match Counter Value 2", 0x24},
                   {"Trace Match Counter Value 3", 0x28},
                   {"Trace Match Counter Value 4", 0x2C},
                   {"Filter Match Counter Value 1", 0x30},
                   {"Filter Match Counter Value 2", 0x34},
                   {"Filter Match Counter Value 3", 0x38},
                   {"Filter Match Counter Value 4", 0x3C},
                   {"VC0 ACKs Received", 0x40},
                   {"VC0 NACKs Received", 0x44},
                   {"VC0 Retry Symbols Received", 0x48},
                   {"VC0 Switch Crosspoint Buffer Output Packets", 0x4C},
                   {"VC0 Packets Received", 0x50},
                   {"VC0 Received Packets Dropped", 0x64},
                   {"VC0 Transmit Packets Dropped", 0x68},
                   {"VC0 TTL Packets Dropped", 0x6C},
                   {"VC0 CRC Limit Packets Dropped", 0x70}};
const Entry kCongestionRetries = {"Congestion Retries", 0xCC};
// The eleven virtual-channel counters of the VPS-1616 beyond VC0, at their VC1 offsets.
const Set kVcCounters = {{"ACKs Transmitted", 0x74},
                         {"Retry Symbols Transmitted", 0x78},
                         {"Packets Transmitted", 0x7C},
                         {"ACKs Received", 0x80},
                         {"Retry Symbols Received", 0x84},
                         {"Switch Crosspoint Buffer Output Packets", 0x88},
                         {"Packets Received", 0x8C},
                         {"Received Packets Dropped", 0x90},
                         {"Transmitted Packets Dropped", 0x94},
                         {"TTL Packets Dropped", 0x98},
                         {"CRC Limit Packets Dropped", 0x9C}};
constexpr uint32_t kVc5Shift = 0xA0 - 0x74;
const Set kSetS = {
    {"Data Packet Received Counter", 0x185DC},     {"Data Packet Transmitted Counter", 0x185E0},
    {"Priority Packet Received Counter", 0x185E4}, {"Priority Packet Transmitted Counter", 0x185E8},
    {"Packet Received Counter", 0x185EC},          {"Packet Transmitted Counter", 0x1860C}};

enum class Counters
{
    A,
    AT,
    B,
    G,
    V,
    S
};

struct Family
{
    uint16_t deviceId;
    const char* title;
    int ports;
    bool gen2; // "Port %d" names, control registers
    Counters counters;
};

const Family kFamilies[] = {
    {0x0310, "IDT 70K2000 PPS Performance Monitor", 22, false, Counters::A},
    {0x035A, "IDT 80KSW0001 PPS Performance Monitor", 12, false, Counters::AT},
    {0x035B, "IDT 80KSW0002 CPS-16 Performance Monitor", 16, false, Counters::B},
    {0x035C, "IDT 80KSW0003 CPS-8 Performance Monitor", 8, false, Counters::B},
    {0x035D, "IDT 80KSW0004 CPS-12 Performance Monitor", 12, false, Counters::B},
    {0x035E, "IDT 80KSW0005 CPS-10Q Performance Monitor", 16, false, Counters::B},
    {0x035F, "IDT 80KSW0005 CPS-6Q Performance Monitor", 16, false, Counters::B},
    {0x0374, "IDT CPS/VPS-1848 Performance Monitor", 18, true, Counters::G},
    {0x0375, "IDT CPS-1432 Performance Monitor", 14, true, Counters::G},
    {0x0377, "IDT VPS-1616 Performance Monitor", 16, true, Counters::V},
    {0x0378, "IDT SPS-1616 Performance Monitor", 16, true, Counters::G},
    {0x0379, "IDT CPS-1616 Performance Monitor", 16, true, Counters::G},
    {0x0320, "IDT 80HFC1000 Performance Monitor", 0, false, Counters::S},
    {0x04F0, "IDT 80KSBR200 Serial Buffer Performance Monitor", 0, false, Counters::S},
};

class CBuilder
{
public:
    CBuilder(CounterCatalogue& catalogue, int ports) : m_catalogue(catalogue), m_ports(ports) {}

    void Add(const Set& set, const char* prefix = "", uint32_t shift = 0)
    {
        for (const Entry& entry : set)
            Add({StringPrintf("%s%s", prefix, entry.name).c_str(), entry.wordOffset + shift});
    }
    void Add(const Entry& entry)
    {
        CounterCatalogue::Counter counter{entry.name, {}};
        if (m_ports == 0)
            counter.offsets.push_back(entry.wordOffset);
        for (int p = 0; p < m_ports; ++p)
            counter.offsets.push_back(kPortBlock + kPortStride * p + entry.wordOffset);
        m_catalogue.counters.push_back(std::move(counter));
    }

private:
    CounterCatalogue& m_catalogue;
    int m_ports;
};

void AddCounters(CBuilder& b, Counters counters)
{
    switch (counters)
    {
    case Counters::A:
        b.Add(kSetA);
        break;
    case Counters::AT:
        b.Add(kSetA);
        b.Add(kSetT);
        break;
    case Counters::B:
        b.Add(kSetBHead);
        b.Add(kSetT);
        b.Add(kSetBFilters);
        break;
    case Counters::G:
        b.Add(kSetG);
        b.Add(kCongestionRetries);
        break;
    case Counters::V:
        b.Add(kSetG);
        b.Add(kVcCounters, "VC1 ");
        b.Add(kVcCounters, "VC5 ", kVc5Shift);
        b.Add(kCongestionRetries);
        break;
    case Counters::S:
        b.Add(kSetS);
        break;
    }
}
} // namespace

CounterCatalogue CounterCatalogue::ForDevice(uint16_t vendorId, uint16_t deviceId)
{
    CounterCatalogue catalogue;
    if (vendorId != kIdtVendor)
        return catalogue;
    for (const Family& family : kFamilies)
    {
        if (family.deviceId != deviceId)
            continue;
        catalogue.title = family.title;
        for (int p = 0; p < family.ports; ++p)
        {
            catalogue.ports.push_back(StringPrintf("Port %d", p));
            if (family.gen2)
                catalogue.controls.push_back(kGen2Control + kPortStride * p);
        }
        if (family.gen2)
            catalogue.enableMask = kGen2EnableMask;
        CBuilder builder(catalogue, family.ports);
        AddCounters(builder, family.counters);
    }
    return catalogue;
}
