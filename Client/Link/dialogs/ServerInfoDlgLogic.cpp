/*
 * Turns a server record and a set of capabilities into the text lines of a dialog. SetInfo stores
 * copies of what it is given, and Lines builds the text anew from those copies at every call,
 * identity first and capabilities after it. The numeric processor and system types share one table
 * lookup.
 */
#include "ServerInfoDlgLogic.h"

#include "StringPrintf.h"

#include <array>
#include <cinttypes>

namespace
{
constexpr std::array<const char*, 4> kProcessors = {"Tarnwick Simulator", "FreeScale PowerQuicc III",
                                                    "TI TMS320C6455/6482 DSP", "TI TMS320C6457 DSP"};
constexpr std::array<const char*, 5> kSystems = {"Tarnwick Simulator", "Linux", "Neutrino", "DSP/BIOS",
                                                 "SYS/BIOS"};

// The type is an index, so a name's place in its table is its number: system type 2 gives
// Neutrino, 4 is the last with a name, and 5 falls back to the text with the number in it.
template <size_t N>
std::string TypeText(const std::array<const char*, N>& names, uint16_t type)
{
    return type < N ? names[type] : StringPrintf("Uknown type %d\n", static_cast<int>(type));
}
} // namespace

void CServerInfoDlgLogic::SetInfo(const ServerInfoRecord* record, const CServerCaps* capabilities)
{
    // Clearing both first makes a null argument remove what an earlier call left.
    m_record.reset();
    m_capabilities.reset();
    if (record)
        m_record = *record;
    if (capabilities)
        m_capabilities = *capabilities;
}

std::string CServerInfoDlgLogic::ProcessorText(uint16_t type)
{
    return TypeText(kProcessors, type);
}

std::string CServerInfoDlgLogic::OperatingSystemText(uint16_t type)
{
    return TypeText(kSystems, type);
}

// The driver version words are taken in the server's byte order, as the record reader converts them:
// version 2 shows as 2, not as 33554432.
std::vector<std::string> CServerInfoDlgLogic::Lines() const
{
    std::vector<std::string> lines;
    if (m_record)
    {
        const ServerInfoRecord& r = *m_record;
        lines.push_back("Processor\t" + ProcessorText(r.processorType));
        lines.push_back("OS\t" + OperatingSystemText(r.osType));
        lines.push_back(StringPrintf("Server Version\t%d.%d", r.serverMajor, r.serverMinor));
        lines.push_back(StringPrintf("Driver Version\t%" PRIu32 ".%" PRIu32, r.driverMajor, r.driverMinor));
        lines.push_back(StringPrintf("Interface Version\t%08" PRIx32, r.interfaceVersion));
    }
    // Entries without a text are passed over, and a capability the server lacks gives no line.
    if (m_capabilities)
        for (const CServerCaps::Capability& capability : CServerCaps::Table())
            if (capability.text && m_capabilities->Has(capability.bit))
                lines.push_back(std::string(capability.text) + "\tSupported");
    return lines;
}
