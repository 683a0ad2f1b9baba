/*
 * Lists the ports of a switch with their quad, lanes or quad type, width, speed and training
 * state, read from the device. SetTarget comes first: it looks the part up in kParts and keeps the
 * quad count, port count and family that steer everything after it. Refresh then lets
 * AddressSwitch find a way to the switch, and the destination ID and hop count left there serve
 * all later reads. Family 1 goes through FillGen1 and DecodeGen1, the others through FillGen2 and
 * DecodeGen2, and both append finished rows to m_rows.
 */
#include "IDTPortQuadDlgLogic.h"

#include "LaneSpeedCodes.h"

#include "NetworkModel.h"
#include "RioHal.h"
#include "StringPrintf.h"
#include "SwitchAddress.h"
#include "UserPrompt.h"

#include <algorithm>

namespace
{
constexpr uint16_t kIdtVendor = 0x0038;
constexpr uint32_t kGen1QuadConfig = 0xFF0000;
// Quad q has its word at FF0000h + q * 1000h, so quad 3 is read at FF3000h.
constexpr uint32_t kGen1QuadStride = 0x1000;
constexpr uint32_t kGen2QuadConfig = 0xF20200;
// Set in a family 1 quad word when the quad carries four ports instead of one.
constexpr uint32_t kEnhancedQuad = 0x20;
constexpr const char* kIncomplete = "Reading the switch failed: the list is incomplete.";

struct Part
{
    uint16_t DeviceID;
    int Quads;
    int Ports;
    // 1 selects the per-quad words of FillGen1; 20 to 24 select a lane table in Gen2Mode.
    int Family;
};
constexpr Part kParts[] = {
    {0x0310, 10, 22, 1}, {0x035A, 3, 12, 1},  {0x035B, 4, 16, 1},  {0x035C, 2, 8, 1},
    {0x035D, 3, 12, 1},  {0x035E, 10, 16, 1}, {0x035F, 6, 16, 1},  {0x0374, 4, 18, 20},
    {0x0375, 4, 16, 24}, {0x0377, 4, 16, 22}, {0x0378, 4, 16, 23}, {0x0379, 4, 16, 21},
};

// One port of a quad: its number relative to q (or 4q) and its lanes relative to the quad's first lane.
struct Slot
{
    int PortBase; // 0: q, 1: 4q
    int PortOffset;
    int First;
    int Last;
};
using Mode = std::vector<Slot>;

// Picks the slots of one quad by its two-bit mode. The mode indexes the tables unchecked, so it
// must be 0 to 3, which the mask in DecodeGen2 ensures. An empty result means that the quad has no
// ports.
const Mode& Gen2Mode(int family, int mode, int quad)
{
    static const Mode kNone;
    // Families 21 and 23 number ports from 4q; the others from q.
    static const Mode k21[4] = {{{1, 0, 0, 3}},
                                {{1, 0, 0, 1}, {1, 2, 2, 3}},
                                {{1, 0, 0, 1}, {1, 2, 2, 2}, {1, 3, 3, 3}},
                                {{1, 0, 0, 0}, {1, 1, 1, 1}, {1, 2, 2, 2}, {1, 3, 3, 3}}};
    // Lanes do not follow the port order in mode 3: quad 1 has port 1 on lane 4, port 5 on lane 5,
    // port 9 on lane 7 and port 13 on lane 6. Mode 2 yields no ports.
    static const Mode k22[4] = {{{0, 0, 0, 3}},
                                {{0, 0, 0, 1}, {0, 12, 2, 3}},
                                {},
                                {{0, 0, 0, 0}, {0, 4, 1, 1}, {0, 8, 3, 3}, {0, 12, 2, 2}}};
    // A quad here also owns lanes beyond its first four: in mode 0, quad 1 has port 1 on lanes
    // 4-7, port 5 on lanes 20-23 and port 9 on lanes 36-39.
    static const Mode k20[4] = {
        {{0, 0, 0, 3}, {0, 4, 16, 19}, {0, 8, 32, 35}},
        {{0, 0, 0, 1}, {0, 12, 2, 3}, {0, 4, 16, 19}, {0, 8, 32, 35}},
        {{0, 0, 0, 1}, {0, 12, 2, 3}, {0, 4, 16, 19}, {0, 8, 32, 33}, {0, 16, 34, 35}},
        {{0, 0, 0, 1}, {0, 12, 2, 2}, {0, 16, 3, 3}, {0, 4, 16, 19}, {0, 8, 32, 35}}};
    static const Mode k24[4] = {{{0, 0, 0, 3}, {0, 4, 16, 19}},
                                {{0, 0, 0, 1}, {0, 12, 2, 3}, {0, 4, 16, 19}},
                                {{0, 0, 0, 1}, {0, 12, 2, 3}, {0, 4, 16, 17}, {0, 8, 18, 19}},
                                {{0, 0, 0, 1}, {0, 4, 16, 19}, {0, 8, 3, 3}, {0, 12, 2, 2}}};
    switch (family)
    {
    case 21:
    case 23:
        return k21[mode];
    case 22:
        return k22[mode];
    case 20:
        // Modes 2 and 3 exist on quads 0 and 1 only. Port q + 16 is then 16 or 17, which stays
        // within the 18 ports of this family.
        return mode >= 2 && quad >= 2 ? kNone : k20[mode];
    case 24:
        // The reverse of family 20: modes 2 and 3 exist on quads 2 and 3 only.
        return mode >= 2 && quad < 2 ? kNone : k24[mode];
    default:
        return kNone;
    }
}

std::string SpeedText(uint32_t mhz)
{
    return LaneSpeedText(mhz, "???");
}
} // namespace

// Keeps pointers to the model, the PE and the connected flag, so all three must outlive their use
// here. Vendor and device ID must both match, because the table holds device IDs alone.
bool CIDTPortQuadDlgLogic::SetTarget(CNetworkModel& model, CPEPrimitive& pe, const bool& connected,
                                     bool useRoutingTables)
{
    m_model = &model;
    m_pe = &pe;
    // The address is kept, not the value, so that a later Refresh sees the connection state of
    // that moment.
    m_connected = &connected;
    m_useRoutingTables = useRoutingTables;
    const auto* part = std::find_if(std::begin(kParts), std::end(kParts),
                                    [&pe](const Part& p) { return p.DeviceID == pe.DeviceID; });
    if (pe.VendorID != kIdtVendor || part == std::end(kParts))
        return false;
    m_quads = part->Quads;
    m_ports = part->Ports;
    m_family = part->Family;
    return true;
}

std::vector<std::string> CIDTPortQuadDlgLogic::Columns() const
{
    return {"Port", "Quad", m_family == 1 ? "Type" : "Lane", "Width", "Speed", "Trained?"};
}

// Example for family 21 with word 10h: quad 1 reads mode 1 at shift 4 and gives port 4 on lanes
// 4-5 and port 6 on lanes 6-7; the other quads read mode 0 and give ports 0, 8 and 12 with four
// lanes each.
std::vector<CIDTPortQuadDlgLogic::PortLanes> CIDTPortQuadDlgLogic::DecodeGen2(int family, uint32_t quadWord,
                                                                              int ports)
{
    std::vector<PortLanes> out;
    for (int q = 0; q < 4; ++q)
    {
        // The 1616 family (21 and 23) keeps its quads' fields four bits apart, the others two.
        const int shift = family == 21 || family == 23 ? 4 * q : 2 * q;
        const int mode = int((quadWord >> shift) & 3);
        const int lane = 4 * q;
        for (const Slot& s : Gen2Mode(family, mode, q))
        {
            const int port = (s.PortBase ? 4 * q : q) + s.PortOffset;
            if (port < ports)
                out.push_back({port, q, lane + s.First, lane + s.Last});
        }
    }
    // One quad can yield ports q, q + 12 and q + 4 in that order, so the collected list is not in
    // port order until sorted.
    std::sort(out.begin(), out.end(), [](const PortLanes& a, const PortLanes& b) { return a.Port < b.Port; });
    return out;
}

// Ports are numbered straight through the quads, so a port's quad depends on the quads before it.
// With four quads of which only quad 0 is enhanced, the result is 0, 0, 0, 0, 1, 2, 3. The limit
// matters for a part with 10 quads and 22 ports, where enhanced quads could otherwise claim 40.
std::vector<int> CIDTPortQuadDlgLogic::DecodeGen1(const std::vector<uint32_t>& quadWords, int ports)
{
    std::vector<int> quadOfPort;
    for (size_t q = 0; q < quadWords.size(); ++q)
    {
        const int taken = (quadWords[q] & kEnhancedQuad) ? 4 : 1;
        for (int i = 0; i < taken && int(quadOfPort.size()) < ports; ++i)
            quadOfPort.push_back(int(q));
    }
    return quadOfPort;
}

// Prefers a route found through the existing tables when that was asked for, and otherwise
// programs one and addresses the switch as FFFFh with the returned hop count. A missing connection
// or host fails without a message; a failed programming shows one.
bool CIDTPortQuadDlgLogic::AddressSwitch()
{
    const CPEPrimitive* host = m_model->ActivePEs.GetConnectedHost();
    if (!*m_connected || !host)
        return false;
    if (m_useRoutingTables &&
        CRioHal::FindRouteToPE(*host, *m_pe, m_model->ActivePEs, m_model->ActiveConnections, m_destID,
                               m_hopCount, false) == 0)
        return true;
    uint32_t hops = 0;
    if (m_hal.ProgramRouteToPE(m_model->ActiveConnections, host->GetID(), m_pe->GetID(),
                               SwitchAddress::LargeIDs(), hops) != 0)
    {
        ShowMessage("Unable to configure routing tables.\n");
        return false;
    }
    m_destID = 0xFFFF;
    m_hopCount = hops;
    return true;
}

// Uses the address left by AddressSwitch, which must have succeeded first.
bool CIDTPortQuadDlgLogic::ReadWord(uint32_t offset, uint32_t& word) const
{
    return m_hal.MaintRead(0, m_destID, uint8_t(m_hopCount), offset, &word, 1, 4, 2) == 0;
}

std::string CIDTPortQuadDlgLogic::WidthText(uint8_t port, bool twoLanes) const
{
    uint8_t width = 0;
    m_hal.GetPortWidth(m_pe->VendorID, m_pe->DeviceID, 0, m_destID, uint8_t(m_hopCount), port, &width,
                       nullptr, nullptr, nullptr, nullptr, nullptr);
    if (width == 1 || width == 4 || (twoLanes && width == 2))
        return StringPrintf("%dX", width);
    return "???";
}

// Sets the flag and its text together. On failure the row is left as it was, and the callers
// return before adding it.
bool CIDTPortQuadDlgLogic::Trained(uint8_t port, Row& row) const
{
    bool trained = false;
    if (m_hal.IsPortTrained(m_pe->VendorID, m_pe->DeviceID, 0, m_destID, uint8_t(m_hopCount), port,
                            trained) != 0)
        return false;
    row.IsTrained = trained;
    row.Trained = trained ? "Yes" : "No";
    return true;
}

bool CIDTPortQuadDlgLogic::FillGen1()
{
    static constexpr const char* kSpeeds[] = {"1.25", "2.5", "3.125", "???"};
    std::vector<uint32_t> words(size_t(m_quads), 0);
    // All quad words are needed before any port can be numbered, so a failed read here leaves no
    // rows.
    for (int q = 0; q < m_quads; ++q)
        if (!ReadWord(kGen1QuadConfig + uint32_t(q) * kGen1QuadStride, words[size_t(q)]))
            return false;
    const std::vector<int> quads = DecodeGen1(words, m_ports);
    for (size_t p = 0; p < quads.size(); ++p)
    {
        // Type and speed belong to the quad, so its ports share them: word 21h shows "Enh" and
        // "2.5" on four ports.
        const uint32_t word = words[size_t(quads[p])];
        Row row{StringPrintf("%d", int(p)), StringPrintf("%d", quads[p]),
                (word & kEnhancedQuad) ? "Enh" : "Std", WidthText(uint8_t(p), false), kSpeeds[word & 3]};
        if (!Trained(uint8_t(p), row))
            return false;
        m_rows.push_back(row);
    }
    return true;
}

bool CIDTPortQuadDlgLogic::FillGen2()
{
    uint32_t word = 0;
    if (!ReadWord(kGen2QuadConfig, word))
        return false;
    // The quad word gives the lanes only; speed, width and training are read port by port. A
    // single lane shows as "5", a range as "4-7".
    for (const PortLanes& p : DecodeGen2(m_family, word, m_ports))
    {
        uint32_t mhz = 0;
        if (m_hal.GetPortSpeedMHz(m_pe->VendorID, m_pe->DeviceID, 0, m_destID, uint8_t(m_hopCount),
                                  uint8_t(p.Port), mhz) != 0)
            return false;
        Row row{StringPrintf("%d", p.Port), StringPrintf("%d", p.Quad),
                p.FirstLane == p.LastLane ? StringPrintf("%d", p.FirstLane)
                                          : StringPrintf("%d-%d", p.FirstLane, p.LastLane),
                WidthText(uint8_t(p.Port), true), SpeedText(mhz)};
        if (!Trained(uint8_t(p.Port), row))
            return false;
        m_rows.push_back(row);
    }
    return true;
}

// SetTarget sets the PE, model and flag pointers together, so testing m_pe also covers the other
// two that AddressSwitch dereferences.
bool CIDTPortQuadDlgLogic::Refresh()
{
    m_status.clear();
    // Not connected, or no way to the switch (its message shown): nothing is read, the list stays.
    if (!m_pe || !AddressSwitch())
        return false;
    m_rows.clear();
    if (!(m_family == 1 ? FillGen1() : FillGen2()))
    {
        m_status = kIncomplete;
        return false;
    }
    return true;
}
