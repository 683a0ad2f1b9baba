#include "LinkStatusReport.h"

#include "HalInterface.h"
#include "PEList.h"
#include "PEPrimitive.h"
#include "RioHal.h"
#include "StatusCodes.h"
#include "StatusText.h"
#include "StringPrintf.h"

namespace
{
constexpr uint32_t kPriority = 2;
constexpr uint32_t kLinkRequestInputStatus = 4;
constexpr int32_t kFrameworkLinkRequestFailed = -15;
// LP-Serial block registers: offset in the block and per port.
constexpr uint32_t kLinkResponse = 0x44, kLocalAckID = 0x48, kErrorStatus = 0x58, kPortStride = 0x20;

struct Bit
{
    uint32_t bit;
    const char* text;
    bool fault = true;
};

constexpr Bit kPortErrorBits[] = {
    {0, "Port Un-initialized"},
    {1, "Port OK", false},
    {2, "Port Error Encountered"},
    {4, "Port Write is Pending", false},
    {8, "Input Error Stopped"},
    {9, "Input Error"},
    {10, "Input Retry-Stopped"},
    {16, "Output Error Stopped"},
    {17, "Output Error"},
    {18, "Output Retry-Stopped"},
    {19, "Output Retried"},
    {20, "Output Retry-Encountered", false},
    {24, "Output Degraded Encountered"},
    {25, "Output Failed Encountered"},
    {26, "Output Packet Dropped"},
};

constexpr Bit kTransmissionBits[] = {
    {31, "Implementation-specific error"},
    {22, "Received a control symbol with a CRC error"},
    {21, "Received an acknowledge control symbol with an unexpected ackID (packet-accepted or packet_retry)"},
    {20, "Received packet-not-accepted control symbol"},
    {19, "Received packet with unexpected ackID"},
    {18, "Received a packet with a CRC error."},
    {17, "Received packet exceeds 276 bytes"},
    {15, "Received a data character in an IDLE1 sequence"},
    {5, "Illegal AckID received"},
    {4, "Protocol Error"},
    {2, "Delineation Error"},
    {1, "Received an unexpected acknowledge control symbol"},
    {0, "Link timeout"},
};

struct Detection
{
    uint32_t bit;
    const char* name;
    const char* detected;
};
constexpr Detection kDetections[] = {
    {27, "Illegal Transaction", "An Illegal Transaction has been detected."},
    {23, "Illegal Response", "An Illegal Response has been detected."},
    {22, "Unsupported Transaction", "An Unsupported Transaction has been detected."},
};

const char* YesNo(uint32_t value)
{
    return value ? "Yes" : "No";
}

std::string Choose(uint32_t value, std::initializer_list<const char*> texts, const char* otherwise)
{
    return value < texts.size() ? texts.begin()[value] : otherwise;
}

// "%f" with its trailing zeros (and a bare point) removed.
std::string GigaHertz(uint32_t mhz)
{
    std::string text = StringPrintf("%f", mhz / 1000.0);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text + " GHz";
}
} // namespace

std::string CLinkStatusReport::Title(const CPEPrimitive& pe, int32_t port)
{
    return StringPrintf("Link Status - Node %d, Port %d", pe.GetID() + 1, port);
}

bool CLinkStatusReport::Route(const CPEPrimitive& pe)
{
    const CPEPrimitive* host = m_pes.GetConnectedHost();
    uint32_t hopCount = 0;
    if (!host || CRioHal::FindRouteToPE(*host, pe, m_pes, m_conns, m_destId, hopCount, false) != 0)
        return false;
    m_hopCount = static_cast<uint8_t>(hopCount);
    return true;
}

int32_t CLinkStatusReport::Read(uint32_t offset, uint32_t* words, uint32_t count)
{
    return m_hal.MaintRead(0, m_destId, m_hopCount, offset, words, count, 4, kPriority);
}

void CLinkStatusReport::Heading(const char* text)
{
    m_runs.push_back({text, true, 0, kBlack, true});
}

void CLinkStatusReport::Line(std::string text, uint32_t colour, bool bold)
{
    m_runs.push_back({std::move(text), bold, kIndent, colour, true});
}

std::vector<CLinkStatusReport::TextRun> CLinkStatusReport::Build(const CPEPrimitive& pe, uint8_t port)
{
    m_runs.clear();
    m_ef = 0x100;
    if (!Route(pe))
    {
        Line("Unable to access PE.", kRed, true);
        return m_runs;
    }
    PortStatus(pe, port);
    Speed(pe, port);
    Line("");
    PortErrors(port);
    Line("");
    AckIDStatus(pe, port);
    Line("");
    LogicalTransportErrors();
    Line("");
    TransmissionErrors(port);
    return m_runs;
}

void CLinkStatusReport::PortStatus(const CPEPrimitive& pe, uint8_t port)
{
    Heading("Port Status");
    uint32_t mask = 0xFFFFFFFF;
    RioPortControl fields{};
    if (m_hal.GetPortControl(pe.VendorID, pe.DeviceID, 0, m_destId, m_hopCount, port, mask, fields) != 0)
    {
        Line("No port status available");
        return;
    }
    // The port's kind comes with its widths.
    uint8_t current = 0, lane = 0, initial = 0, override = 0;
    uint32_t poweredDown = 0, type = 0;
    if (m_hal.GetPortWidth(pe.VendorID, pe.DeviceID, 0, m_destId, m_hopCount, port, &current, &lane, &initial,
                           &override, &poweredDown, &type) != 0)
        type = 0;
    Line(Choose(type,
                {"Port Type:\t\tUnknown", "Port Type:\t\tSerial RapidIO", "Port Type:\t\tParallel RapidIO"},
                "Port Type:\t\tUnknown"));
    if (type == 1)
        PortFields(mask, fields.aulFields);
}

void CLinkStatusReport::PortFields(uint32_t mask, const uint32_t* f)
{
    auto has = [mask](uint32_t bit) { return (mask >> bit) & 1; };
    if (has(31))
        Line("Power Up Port Width:\t" + Choose(f[31], {"x1", "x1, x4", "x1, x2", "x1, x2, x4"}, "Invalid"));
    if (has(29))
        Line("Current Port Width:\t" + Choose(f[29], {"x1, lane 0", "x1, lane 2", "x4", "x2"}, "Invalid"));
    if (has(26))
        Line("Override Width:\t\t" +
             Choose(f[26],
                    {"No override", "Reserved", "Force single lane, lane 0", "Force single lane, lane 2",
                     "Reserved", "x2 enabled, x4 disabled", "x4 enabled, x2 disabled", "x2 and x4 enabled"},
                    "Invalid"));
    const struct
    {
        uint32_t bit;
        const char* format;
    } flags[] = {{23, "Port Disabled:\t\t%s"},      {22, "Output Port Enabled:\t%s"},
                 {21, "Input Port Enabled:\t%s"},   {19, "Multicast Enabled:\t%s"},
                 {17, "Enumeration Boundary:\t%s"}, {3, "Stop on Port Failed:\t%s"},
                 {1, "Port Lockout:\t\t%s"}};
    for (const auto& flag : flags)
        if (has(flag.bit))
            Line(StringPrintf(flag.format, YesNo(f[flag.bit])));
    if (has(20))
        Line(StringPrintf("Error Checking Disabled:\t%s", YesNo(f[20])), f[20] ? kOrange : kBlack);
    if (has(2))
        Line(StringPrintf("Drop Packet Enabled:\t%s", YesNo(f[2])), f[2] ? kOrange : kBlack);
    if (has(11))
        Line(StringPrintf("Retrans Suppression Mask:\t%02Xh", unsigned{f[11]}));
}

void CLinkStatusReport::Speed(const CPEPrimitive& pe, uint8_t port)
{
    uint32_t mhz = 0;
    if (m_hal.GetPortSpeedMHz(pe.VendorID, pe.DeviceID, 0, m_destId, m_hopCount, port, mhz) != 0)
        Line("Speed:\t\t\tN/A");
    else
        Line(mhz == 0 ? "Speed:\t\t\tUnknown" : "Speed:\t\t\t" + GigaHertz(mhz));
}

void CLinkStatusReport::PortErrors(uint8_t port)
{
    Heading("Port Errors");
    uint32_t status = 0;
    if (m_hal.GetExtFeaturesPointer(0, m_destId, m_hopCount, m_ef) != 0 ||
        m_hal.GetPortErrorStatus(0, m_destId, m_hopCount, m_ef, port, status) != 0)
    {
        Line("No port error information available.");
        return;
    }
    bool faults = false;
    for (const Bit& b : kPortErrorBits)
        if ((status >> b.bit) & 1)
        {
            Line(b.text, b.fault ? kRed : kBlack);
            faults = faults || b.fault;
        }
    if ((status >> 31) & 1)
    {
        if ((status >> 30) & 1)
            Line("IDLE2 Sequence Enabled");
        Line((status >> 29) & 1 ? "IDLE Sequence is IDLE2" : "IDLE Sequence is IDLE1");
    }
    if (faults)
    {
        Line("One or more port errors has been detected.", kRed, true);
        Line(StringPrintf("See Port %d Error and Status CSR at offset %Xh.", port,
                          m_ef + kErrorStatus + kPortStride * port),
             kRed, true);
    }
}

void CLinkStatusReport::AckIDStatus(const CPEPrimitive& pe, uint8_t port)
{
    Heading("AckID Status");
    const uint32_t response = m_ef + kLinkResponse + kPortStride * port;
    const uint32_t local = m_ef + kLocalAckID + kPortStride * port;
    const std::string responseHint =
        StringPrintf("See Port %d Link Maintenance Response CSR at offset %Xh.", port, response);
    uint8_t expected = 0, linkStatus = 0;
    const int32_t status = m_hal.SendLinkMaintRequest(pe.VendorID, pe.DeviceID, 0, m_destId, m_hopCount, port,
                                                      kLinkRequestInputStatus, &expected, &linkStatus);
    const bool answered = status == 0;
    if (status == TW_ERR_LINK_STATUS || status == kFrameworkLinkRequestFailed)
        Line("No link status response received.", kRed);
    else if (!answered)
        Line("Unable to send link status request.", kRed);
    else
    {
        const char* text = linkStatus == 2   ? "Link Status: Error"
                           : linkStatus == 4 ? "Link Status: Retry-stopped"
                           : linkStatus == 5 ? "Link Status: Error-stopped"
                                             : nullptr;
        if (linkStatus == 16)
            Line("Link Status:\t\t\t\tOK");
        else
        {
            Line(text ? text : "Link Status: Invalid (reserved value returned)", kRed, true);
            Line(responseHint, kRed, true);
        }
        Line(StringPrintf("Link Partner expected incoming AckID:\t%Xh", unsigned{expected}));
    }
    uint32_t word = 0;
    if (Read(local, &word) != 0)
    {
        Line("Unable to read local AckID status.", kRed);
        return;
    }
    const uint32_t outstanding = (word >> 8) & 0x1F, outbound = word & 0x1F;
    Line(StringPrintf("Inbound AckID:\t\t\t\t%Xh", (word >> 24) & 0x1F));
    Line(StringPrintf("Outstanding AckID:\t\t\t%Xh", outstanding));
    Line(StringPrintf("Outbound AckID:\t\t\t%Xh", outbound));
    // Without an answer there is no partner's ackID to compare.
    if (answered && expected != outstanding)
    {
        Line("Error: AckID Misalignment problem.", kRed, true);
        if (expected == 0)
            Line("Warning: Link Partner may have been reset.", kOrange, true);
        Line(StringPrintf(
                 "See Port %d Link Maintenance Response CSR at offset %Xh and Port %d Local AckID Status "
                 "CSR at offset %Xh",
                 port, response, port, local),
             kRed, true);
    }
    if (outbound != outstanding)
        Line("Warning: RETRY may be in progress or Port is actively sending data.", kOrange, true);
}

void CLinkStatusReport::LogicalTransportErrors()
{
    Heading("Logical/Transport Layer Errors");
    uint32_t words[2] = {};
    if (Read(0x1008, words, 2) != 0)
    {
        Line("Unable to read Logical and Transport Error/Enable registers.", kRed);
        return;
    }
    bool hint = false;
    for (const Detection& d : kDetections)
    {
        const bool enabled = (words[1] >> d.bit) & 1;
        Line(StringPrintf("%s detection is %s.", d.name, enabled ? "enabled" : "NOT enabled"), kOrange);
        const bool detected = (words[0] >> d.bit) & 1;
        if (detected)
            Line(d.detected, kRed, true);
        hint = hint || !enabled || detected;
    }
    if (hint)
        Line("See Logical and Transport Layer Error Detect CSR at offset 1008h and Logical and Transport "
             "Layer "
             "Error Enable CSR at offset 100Ch.",
             kOrange, true);
}

void CLinkStatusReport::TransmissionErrors(uint8_t port)
{
    Heading("Port Transmission Errors");
    uint32_t word = 0;
    if (Read(PortErrorDetectOffset(port), &word) != 0)
    {
        Line("Unable to read Port Error registers.", kRed);
        return;
    }
    bool any = false;
    for (const Bit& b : kTransmissionBits)
        if ((word >> b.bit) & 1)
        {
            Line(b.text, kRed);
            any = true;
        }
    if (!any)
    {
        Line("No errors detected.");
        return;
    }
    Line("One or more errors has been detected.", kRed, true);
    Line(StringPrintf("See Port %d Error Detect CSR at offset %Xh.", port, PortErrorDetectOffset(port)), kRed,
         true);
}

std::string CLinkStatusReport::ResyncAckIDs(const CPEPrimitive& pe, uint8_t port)
{
    if (!Route(pe))
        return "Unable to access PE.";
    const int32_t status = m_hal.ResyncAckIDs(pe.VendorID, pe.DeviceID, 0, m_destId, m_hopCount, port);
    if (status == TW_ERR_ACKIDS_ALIGNED)
        return "AckIDs are not out of synch on this port.";
    if (status != 0)
        return "Unable to re-synch AckIDs.  The following\nerror was reported:\n\n" +
               StatusCodeToText(status);
    return "AckIDs have been re-synched.";
}
