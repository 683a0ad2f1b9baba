// The standard behaviour of every dispatcher, run against the simulated fabric: per case the registers
// set up in the device, the accesses expected in the trace, the status and the outputs.
#include "FabricFixture.h"

#include <cstdarg>
#include <functional>

namespace
{
std::string Fmt(const char* format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

struct DispatchCase
{
    const char* name;
    std::function<void(CSimFabric&)> setup;
    std::function<int32_t(std::string&)> call; // status; outputs rendered as text
    int32_t status;
    std::string outputs;
    std::vector<std::string> trace;
};

constexpr uint32_t kSw = 1;
constexpr uint32_t kEp = 2;

void Nothing(CSimFabric&) {}

const std::vector<DispatchCase>& Cases()
{
    static const std::vector<DispatchCase> cases = {
        {"DeviceAndVendor",
         Nothing,
         [](std::string& o)
         {
             uint16_t dev = 0, ven = 0;
             int32_t s = GetDeviceAndVendor(0, 0xFF, 0, &dev, &ven);
             o = Fmt("%04X %04X", dev, ven);
             return s;
         },
         0,
         "0500 1234",
         {"R 000"}},
        {"DeviceIDAtReset",
         Nothing,
         [](std::string& o)
         {
             uint16_t id8 = 0, id16 = 0;
             int32_t s = GetDeviceID(SWITCH_PE, &id8, &id16);
             o = Fmt("%X %X", id8, id16);
             return s;
         },
         0,
         "FF FFFF",
         {"R 060"}},
        {"SetDeviceIDKeepsOtherHalf",
         Nothing,
         [](std::string&)
         {
             const uint16_t id8 = 0x12;
             return SetDeviceID(SWITCH_PE, &id8, nullptr);
         },
         0,
         "",
         {"R 060", "W 060=0012FFFF"}},
        {"SetLongDeviceIDKeepsOtherHalf",
         Nothing,
         [](std::string&)
         {
             const uint16_t id16 = 0x1234;
             return SetDeviceID(SWITCH_PE, nullptr, &id16);
         },
         0,
         "",
         {"R 060", "W 060=00FF1234"}},
        {"SetDeviceIDOf100hTouchesNothing",
         Nothing,
         [](std::string&)
         {
             const uint16_t id8 = 0x100;
             return SetDeviceID(SWITCH_PE, &id8, nullptr);
         },
         -10,
         "",
         {}},
        {"Features",
         Nothing,
         [](std::string& o)
         {
             uint32_t v = 0;
             int32_t s = GetFeatures(SWITCH_PE, &v);
             o = Fmt("%08X", v);
             return s;
         },
         0,
         "10000108",
         {"R 010"}},
        {"SwitchPortInfoCarriesIngressPort",
         Nothing,
         [](std::string& o)
         {
             uint32_t info = 0, ports = 0;
             int32_t s = GetSwitchPortInfo(ENDPOINT_PE, &info);
             s = s ? s : GetNumPorts(SWITCH_PE, &ports);
             o = Fmt("%04X %u", info, ports);
             return s;
         },
         0,
         "0100 8",
         {"R 014", "R 014"}},
        {"ExtFeaturesChain",
         Nothing,
         [](std::string& o)
         {
             uint16_t ef = 0, next = 0xFFFF;
             int32_t s = GetExtFeaturesPointer(SWITCH_PE, &ef);
             s = s ? s : GetNextExtFeaturesPointer(SWITCH_PE, ef, &next);
             o = Fmt("%X %X", ef, next);
             return s;
         },
         0,
         "100 0",
         {"R 00C", "R 100"}},
        {"PortTrainedAndNot",
         Nothing,
         [](std::string& o)
         {
             uint32_t linked = 9, idle = 9;
             int32_t s = IsPortTrained(SWITCH_PE, 3, &linked);
             s = s ? s : IsPortTrained(SWITCH_PE, 5, &idle);
             o = Fmt("%u %u", linked, idle);
             return s;
         },
         0,
         "1 0",
         {"R 00C", "R 1B8", "R 00C", "R 1F8"}},
        {"PortErrorStatusAtGivenEF",
         Nothing,
         [](std::string& o)
         {
             uint32_t v = 0;
             int32_t s = GetPortErrorStatus(SWITCH_PE, 0x100, 3, &v);
             o = Fmt("%08X", v);
             return s;
         },
         0,
         "00000002",
         {"R 1B8"}},
        {"ResponseTimeoutSwapsValues",
         [](CSimFabric& f) { f.PE(kSw).Write(0x124, 0x00FF0000, 0); },
         [](std::string& o)
         {
             uint32_t v = 0x00001000;
             int32_t s = SetResponseTimeout(SWITCH_PE, &v);
             o = Fmt("%08X", v);
             return s;
         },
         0,
         "00FF0000",
         {"R 124", "W 124=00001000"}},
        {"LinkTimeoutSwapsValues",
         Nothing,
         [](std::string& o)
         {
             uint32_t v = 0x00002000;
             int32_t s = SetLinkTimeout(SWITCH_PE, &v);
             o = Fmt("%08X", v);
             return s;
         },
         0,
         "00000000",
         {"R 120", "W 120=00002000"}},
        {"ComponentTagAndBreadcrumbs",
         [](CSimFabric& f) { f.PE(kSw).Write(0x6C, 0xABCD0000, 0); },
         [](std::string& o)
         {
             uint32_t tag = 0, crumb = 0;
             int32_t s = GetComponentTag(SWITCH_PE, &tag);
             s = s ? s : WriteBreadcrumb(SWITCH_PE, 0x12345601);
             s = s ? s : ReadBreadcrumb(SWITCH_PE, &crumb);
             o = Fmt("%08X %08X", tag, crumb);
             return s;
         },
         0,
         "ABCD0000 12345601",
         {"R 06C", "W 06C=12345601", "R 06C"}},
        {"ComponentTagWithoutOutput",
         Nothing,
         [](std::string&) { return GetComponentTag(SWITCH_PE, nullptr); },
         -10,
         "",
         {}},
        {"OperationsAndAddressing",
         [](CSimFabric& f)
         {
             f.PE(kSw).Write(0x18, 0x0000FC04, 0);
             f.PE(kSw).Write(0x1C, 0x0000FC00, 0);
             f.PE(kSw).Write(0x4C, 0x0000000F, 0);
         },
         [](std::string& o)
         {
             uint32_t src = 0, dst = 0, ext = 0;
             int32_t s = GetSourceOps(SWITCH_PE, &src);
             s = s ? s : GetDestOps(SWITCH_PE, &dst);
             s = s ? s : GetExtAddressingControl(SWITCH_PE, &ext);
             o = Fmt("%X %X %X", src, dst, ext);
             return s;
         },
         0,
         "FC04 FC00 7",
         {"R 018", "R 01C", "R 04C"}},
        {"AssemblyIdentity",
         Nothing,
         [](std::string& o)
         {
             uint16_t id = 0, ven = 0;
             int32_t s = GetAssemblyIdentity(SWITCH_PE, &id, &ven);
             o = Fmt("%04X %04X", id, ven);
             return s;
         },
         0,
         "0042 0038",
         {"R 008"}},
        {"DefaultPortOnSwitch",
         Nothing,
         [](std::string& o)
         {
             uint8_t port = 0;
             int32_t s = SetDefaultPort(SWITCH_PE, 2);
             s = s ? s : GetDefaultPort(SWITCH_PE, &port);
             o = Fmt("%u", port);
             return s;
         },
         0,
         "2",
         {"R 010", "W 078=00000002", "R 010", "R 078"}},
        {"DefaultPortOnEndpoint",
         Nothing,
         [](std::string&) { return SetDefaultPort(ENDPOINT_PE, 2); },
         -13,
         "",
         {"R 010"}},
        {"RouteTableLimit",
         Nothing,
         [](std::string& o)
         {
             uint32_t limit = 0;
             int32_t s = GetRouteTableDestIDLimit(SWITCH_PE, &limit);
             o = Fmt("%X", limit);
             return s;
         },
         0,
         "FF",
         {"R 034"}},
        {"NoMulticast",
         Nothing,
         [](std::string& o)
         {
             uint32_t supported = 9;
             int32_t s = GetMulticastCaps(SWITCH_PE, &supported, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr);
             o = Fmt("%u", supported);
             return s;
         },
         0,
         "0",
         {"R 010"}},
        {"MaskAddThenVerify",
         Nothing,
         [](std::string& o)
         {
             uint32_t present = 0;
             int32_t s = MulticastMaskOp(SWITCH_PE, 1, 2, 5, nullptr);
             s = s ? s : MulticastMaskOp(SWITCH_PE, 0, 2, 5, &present);
             o = Fmt("%u", present);
             return s;
         },
         0,
         "1",
         {"W 080=00020510", "W 080=00020500", "R 080"}},
        {"MaskVerifyWithoutOutput",
         Nothing,
         [](std::string&) { return MulticastMaskOp(SWITCH_PE, 0, 2, 5, nullptr); },
         -10,
         "",
         {}},
        {"AssociationAddThenVerify",
         Nothing,
         [](std::string& o)
         {
             uint32_t present = 0;
             int32_t s = MulticastAssocOp(SWITCH_PE, 3, 1, 0, 7, 2, 5, nullptr);
             s = s ? s : MulticastAssocOp(SWITCH_PE, 0, 1, 0, 7, 2, 5, &present);
             o = Fmt("%u", present);
             return s;
         },
         0,
         "1",
         {"W 084=00000007", "W 088=000205E0", "W 084=00000007", "W 088=00020580", "R 088"}},
        {"AckIDStatus",
         [](CSimFabric& f) { f.PE(kSw).Port(3).ulAckIDStatus = 0x05000302; },
         [](std::string& o)
         {
             uint8_t in = 0, outstanding = 0, out = 0;
             int32_t s = GetAckIDStatus(SWITCH_PE, 3, &in, &outstanding, &out);
             o = Fmt("%u %u %u", in, outstanding, out);
             return s;
         },
         0,
         "5 3 2",
         {"R 00C", "R 1A8"}},
        {"LinkRequestOnTrainedPort",
         [](CSimFabric& f) { f.PE(kSw).Port(3).ulAckIDStatus = 0x05000000; },
         [](std::string& o)
         {
             uint8_t ack = 0, link = 0;
             int32_t s = SendLinkMaintRequest(SWITCH_PE, 3, 4, &ack, &link);
             o = Fmt("%u %02X", ack, link);
             return s;
         },
         0,
         "5 10",
         {"R 00C", "W 1A0=00000004", "W 1A0=00000004", "R 1A4"}},
        {"LinkRequestUnanswered",
         Nothing,
         [](std::string&) { return SendLinkMaintRequest(SWITCH_PE, 5, 3, nullptr, nullptr); },
         -15,
         "",
         {"R 00C", "W 1E0=00000003", "W 1E0=00000003", "R 1E4"}},
        {"LinkRequestCommand2",
         Nothing,
         [](std::string&) { return SendLinkMaintRequest(SWITCH_PE, 3, 2, nullptr, nullptr); },
         -10,
         "",
         {}},
        {"SetAndClearDiscovered",
         Nothing,
         [](std::string&)
         {
             int32_t s = SetDiscovered(SWITCH_PE, 1);
             return s ? s : SetDiscovered(SWITCH_PE, 0);
         },
         0,
         "",
         {"R 00C", "R 13C", "W 13C=20000000", "R 00C", "R 13C", "W 13C=00000000"}},
        {"NoAccessDefaults",
         Nothing,
         [](std::string& o)
         {
             uint8_t w[4] = {};
             uint32_t down = 9, type = 9, mhz = 9, mask = 7;
             uint16_t caps = 9, count = 9;
             int32_t s = GetPortWidth(SWITCH_PE, 3, &w[0], &w[1], &w[2], &w[3], &down, &type);
             s |= GetPortSpeedMHz(SWITCH_PE, 3, &mhz) | EnablePort(SWITCH_PE, 3, 1, 1);
             s |= SetAcceptAll(SWITCH_PE, 1) | DiscoveryPreInit(SWITCH_PE) |
                  GetVDIDCaps(SWITCH_PE, &caps, &count);
             const int32_t control = GetPortControl(SWITCH_PE, 3, &mask, nullptr);
             o = Fmt("%02X%02X%02X%02X %u %u %u %u %u %u %d", w[0], w[1], w[2], w[3], down, type, mhz, caps,
                     count, mask, control);
             return s;
         },
         0,
         "FFFFFFFF 0 0 0 0 0 0 -9",
         {}},
        {"NotSupportedDefaults",
         Nothing,
         [](std::string& o)
         {
             uint8_t port = 0;
             uint32_t type = 0, special = 0;
             uint16_t id = 0;
             const int32_t results[] = {RouteAddEntry(SWITCH_PE, 0xFF, 5, 3, 3, 0),
                                        RouteGetEntry(SWITCH_PE, 0xFF, 5, &port, &type, &special),
                                        RouteGetEntry(SWITCH_PE, 0xFF, 5, &port, &type, nullptr),
                                        ResyncAckIDs(SWITCH_PE, 3),
                                        EepromInit(SWITCH_PE),
                                        EepromWrite(SWITCH_PE, 1, 0, nullptr),
                                        EepromRead(SWITCH_PE, 1, 0, nullptr),
                                        EepromSetDevice(SWITCH_PE, 1, 0x50),
                                        PutEepromRoutingTable(SWITCH_PE, 0xFF, 0, nullptr),
                                        GetSecondaryDestID(SWITCH_PE, 0, &id, nullptr),
                                        SetSecondaryDestID(SWITCH_PE, 0, &id, nullptr),
                                        IsPerPortRouting(0x1234, 0x0500),
                                        SwitchUsesDeviceID(0x1234, 0x0500),
                                        IsEepromAccessSupported(0x1234, 0x0500)};
             for (int32_t r : results)
                 o += Fmt("%d ", r);
             return 0;
         },
         0,
         "-9 -9 -10 -9 -9 -9 -9 -9 -9 -9 -9 0 0 0 ",
         {}},
    };
    return cases;
}
} // namespace

class DefaultDispatchTest : public FabricTest, public ::testing::WithParamInterface<DispatchCase>
{
};

TEST_P(DefaultDispatchTest, RegistersTraceAndResult)
{
    const DispatchCase& c = GetParam();
    Load(kSmallFabric);
    fabric.PE(kSw).SetRoute(5, 3);    // to the endpoint
    fabric.PE(kSw).SetRoute(0xFF, 0); // back to the host
    c.setup(fabric);
    fabric.ClearTrace();
    std::string outputs;
    EXPECT_EQ(c.call(outputs), c.status);
    EXPECT_EQ(outputs, c.outputs);
    EXPECT_EQ(Accesses(), c.trace);
}

INSTANTIATE_TEST_SUITE_P(Standard, DefaultDispatchTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DispatchCase>& info) { return info.param.name; });

TEST_F(FabricTest, MulticastCapsFromTheCapabilityRegisters)
{
    Load(R"(
pe host device=1 vendor=0x006A host
pe sw device=0x0500 vendor=0x1234 ports=8 switch features=0x10000508 reg.30=0x80000000 reg.38=0xC0030010
link host:0 sw:0
)");
    uint32_t caps[7] = {};
    ASSERT_EQ(
        GetMulticastCaps(SWITCH_PE, &caps[0], &caps[1], &caps[2], &caps[3], &caps[4], &caps[5], &caps[6]), 0);
    EXPECT_EQ(std::vector<uint32_t>(caps, caps + 7), (std::vector<uint32_t>{1, 1, 1, 1, 4, 16, 0}));
    EXPECT_EQ(Accesses(), (std::vector<std::string>{"R 010", "R 030", "R 038"}));
}

TEST_F(FabricTest, DefaultPortNeedsStandardRouteConfiguration)
{
    Load(R"(
pe host device=1 vendor=0x006A host
pe sw device=0x0500 vendor=0x1234 ports=8 switch features=0x10000008
link host:0 sw:0
)");
    uint8_t port = 0;
    EXPECT_EQ(SetDefaultPort(SWITCH_PE, 2), -9);
    EXPECT_EQ(GetDefaultPort(SWITCH_PE, &port), -9);
    EXPECT_EQ(Accesses(), (std::vector<std::string>{"R 010", "R 010"}));
}
