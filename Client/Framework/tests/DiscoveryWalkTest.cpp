// The walk's harder paths: locks held by another host, a silent port, training at other lane speeds,
// and the limits of the switch stack, the remembered routes and the destination IDs.
#include "DiscoveryFixture.h"

#include <algorithm>

namespace
{
constexpr uint32_t kEnumerate = TWFM_DISC_ENUMERATE;
constexpr uint16_t kOtherHost = 0x20;

struct LockCase
{
    const char* name;
    uint32_t ulFlags;
    bool bStuck;
    int32_t lStatus;
    uint16_t wLockAfter;
    const char* pszProgress; // a text the progress window got
    bool bFoundEndpoint;
};

const LockCase kLockCases[] = {
    {"NoBreak", 0, false, -7, kOtherHost, "locked with an ID of 32.\n  'BreakLocks' is not set so aborting.",
     false},
    {"Break", TWFM_DISC_BREAK_LOCKS, false, 0, 0xFFFF, "Attempting to break lock...", true},
    {"BreakFails", TWFM_DISC_BREAK_LOCKS, true, -8, kOtherHost,
     "Unable to break the existing lock. Aborting.", false},
    {"BreakFailsIgnored", TWFM_DISC_BREAK_LOCKS | TWFM_DISC_IGNORE_LOCKS, true, 0, kOtherHost,
     "Attempting to break lock...", true},
    {"NoLocks", TWFM_DISC_NO_LOCKS, false, 0, kOtherHost, "Network discovery complete.", true},
};
} // namespace

class LockedFabricTest : public DiscoveryTest, public ::testing::WithParamInterface<LockCase>
{
};

TEST_P(LockedFabricTest, HonoursTheLockSettings)
{
    const LockCase& c = GetParam();
    LoadSampleWith("locked-by-other-host.fab", "sw", c.bStuck ? "lockstuck" : "");
    EXPECT_EQ(Run(kEnumerate | c.ulFlags), c.lStatus) << log;
    EXPECT_EQ(fabric.PE(*fabric.FindPE("sw")).LockHolder(), c.wLockAfter);
    const bool seen =
        std::any_of(progress.begin(), progress.end(),
                    [&](const std::string& p) { return p.find(c.pszProgress) != std::string::npos; });
    EXPECT_TRUE(seen) << c.pszProgress;
    EXPECT_EQ(Used(TWFM_PE_PROCESSOR).size(), c.bFoundEndpoint ? 2u : 1u);
    // Locks this walk took are given back, the host's own lock too, also when the walk ends on a failure.
    EXPECT_EQ(fabric.PE(0).LockHolder(), 0xFFFF);
    // Waiting out another host costs the 15 retries of a second each, on the test clock; breaking does not
    // wait.
    EXPECT_EQ(clock.SleptMs(), (c.ulFlags & TWFM_DISC_NO_LOCKS) ? 0u : 15000u);
}

INSTANTIATE_TEST_SUITE_P(Locks, LockedFabricTest, ::testing::ValuesIn(kLockCases),
                         [](const ::testing::TestParamInfo<LockCase>& info) { return info.param.name; });

// A port whose far end answers nothing: re-synchronise and clear the parent's port, try the scan
// sequence (never the host's own ID), then record an Unknown PE with the collected errors.
TEST_F(DiscoveryTest, SilentPortGoesThroughResyncScanAndUnknown)
{
    LoadSample("untrained-and-silent.fab");
    const std::vector<uint32_t> scan = {9, kHostID, 10};
    ASSERT_EQ(Run(kEnumerate, scan), 0) << log;
    const std::vector<const RioPE*> unknown = Used(TWFM_PE_UNKNOWN);
    ASSERT_EQ(unknown.size(), 1u);
    const std::string comment = unknown[0]->szComment;
    EXPECT_NE(comment.find("NOTE:  Destination ID 1 in scan sequence ignored - same as host ID."),
              std::string::npos);
    EXPECT_NE(comment.find("attempting to read the Device ID and Vendor ID for this PE during discovery"),
              std::string::npos);
    uint32_t farPE = 0, farPort = 0;
    const RioConnection* link = FindConnectionAtPort(&net, unknown[0]->ulNodeID, 0, &farPE, &farPort);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->ulStatus, eTWFM_LinkIntermittent);
    EXPECT_EQ(farPort, 2u);

    // Order of the attempts on the silent port, from the trace.
    std::vector<std::string> steps;
    for (const SimAccess& a : fabric.Trace())
    {
        if (a.ucHopCount == 0 && a.ulDestID == 0xFF && a.bWrite && a.ulOffset == 0x180)
            steps.push_back("link request on port 2");
        if (a.ucHopCount == 0 && a.ulDestID == 0xFF && !a.bWrite && a.ulOffset == 0x198)
            steps.push_back("error status of port 2");
        if (a.ucHopCount == 1 && a.ulOffset == RioReg::DeviceIdentity && a.lPE < 0)
            steps.push_back("identity at " + std::to_string(a.ulDestID));
    }
    const std::vector<std::string> expected = {
        "identity at 255", "link request on port 2", "link request on port 2", "error status of port 2",
        "identity at 255", "identity at 9",          "identity at 10"};
    auto at = std::search(steps.begin(), steps.end(), expected.begin(), expected.end());
    EXPECT_NE(at, steps.end()) << ::testing::PrintToString(steps);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "identity at 1"),
              0); // the host's own ID is never probed
}

// The probe's own description of a RapidIO error is text from outside: it is carried, never formatted.
TEST_F(DiscoveryTest, ProbeErrorTextIsNeverAFormat)
{
    LoadSample("untrained-and-silent.fab");
    TWFM_PlatformCallbacks platform = TWFM_State().platform;
    platform.pfnGetRioErrorText = [](void*, char* text, uint32_t size)
    {
        std::snprintf(text, size, "%s", "bad CRC %s%n%08x%%");
        return 0;
    };
    TWFM_SetPlatform(&platform);
    ASSERT_EQ(Run(kEnumerate), 0);
    const std::vector<const RioPE*> unknown = Used(TWFM_PE_UNKNOWN);
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_NE(
        std::string(unknown[0]->szComment)
            .find("A RapidIO error was encountered while attempting to read the Device ID and Vendor ID for "
                  "this PE during discovery\nbad CRC %s%n%08x%%"),
        std::string::npos)
        << unknown[0]->szComment;
}

struct ClockRateCase
{
    const char* pszSwitch; // device and vendor of the switch
    uint32_t ulTrainsAt;
    uint32_t ulTrials; // speeds set before it trained
    bool bFound;
};

const ClockRateCase kClockCases[] = {
    {"device=0x0374 vendor=0x0038", 1250, 1, true}, {"device=0x0374 vendor=0x0038", 2500, 2, true},
    {"device=0x0374 vendor=0x0038", 3125, 3, true}, {"device=0x0374 vendor=0x0038", 5000, 4, true},
    {"device=0x0374 vendor=0x0038", 6250, 5, true}, {"device=0x035B vendor=0x0038", 3125, 3, true},
    {"device=0x0578 vendor=0x000D", 2500, 2, true}, {"device=0x0578 vendor=0x000D", 5000, 4, false},
};

class ClockRateTest : public DiscoveryTest, public ::testing::WithParamInterface<ClockRateCase>
{
};

// An untrained switch port is tried at each lane speed in turn and walked once it trains.
TEST_P(ClockRateTest, TrainsAtTheSpeedTheLinkNeeds)
{
    const ClockRateCase& c = GetParam();
    const uint32_t start = c.ulTrainsAt == 6250 ? 1250 : 6250;
    const std::string text = std::string("pe host device=0x80AB vendor=0x0038 ports=1 host\n") + "pe sw " +
                             c.pszSwitch + " ports=8 switch\npe ep device=0x0001 vendor=0x006A ports=1\n" +
                             "link host:0 sw:0\nlink sw:2 ep:0 speed=" + std::to_string(start) +
                             " trainsat=" + std::to_string(c.ulTrainsAt) + "\n";
    Load(text.c_str());
    ASSERT_EQ(Run(kEnumerate | TWFM_DISC_TRY_ALL_CLOCK_RATES), 0) << log;
    const size_t begin = log.find("Looking in port 0 and out port 2");
    const std::string port2 = log.substr(begin, log.find("Looking in port 0 and out port 3") - begin);
    size_t trials = 0;
    for (size_t at = port2.find("Setting the port speed to"); at != std::string::npos;
         at = port2.find("Setting the port speed to", at + 1))
        ++trials;
    EXPECT_EQ(trials, c.ulTrials);
    EXPECT_EQ(Used(TWFM_PE_PROCESSOR).size(), c.bFound ? 2u : 1u) << log;
    const std::string trained = "Port is now trained at " + std::to_string(c.ulTrainsAt) + " MHz";
    EXPECT_EQ(log.find(trained) != std::string::npos, c.bFound);
    if (c.bFound)
    {
        EXPECT_EQ(RecordOf("sw")->aPorts[2].ulSpeedMHz, c.ulTrainsAt);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, ClockRateTest, ::testing::ValuesIn(kClockCases));

// A time-out is no RapidIO error: the port goes straight to an Unknown PE, without re-synchronising.
TEST_F(DiscoveryTest, TimeoutGoesStraightToUnknown)
{
    LoadSample("untrained-and-silent.fab");
    fabric.SetLostPacketStatus(-45);
    ASSERT_EQ(Run(kEnumerate, {9, 10}), 0) << log;
    EXPECT_EQ(Used(TWFM_PE_UNKNOWN).size(), 1u);
    EXPECT_EQ(log.find("Attempting to read Device and Vendor info using dest ID 9h"), std::string::npos);
    EXPECT_NE(std::string(Used(TWFM_PE_UNKNOWN)[0]->szComment).find("[6] A RapidIO timeout has occurred."),
              std::string::npos);
}

// The 70K2000 keeps one shared table; discovery passes it and leaves the table as it was.
TEST_F(DiscoveryTest, WalksThroughA70K2000)
{
    Load("pe host device=0x80AB vendor=0x0038 ports=1 host\npe pps device=0x0310 vendor=0x0038 ports=8 "
         "switch\n"
         "pe ep device=0x0001 vendor=0x006A\nlink host:0 pps:0\nlink pps:4 ep:0\n");
    const std::vector<uint32_t> before = Tables();
    ASSERT_EQ(Run(kEnumerate), 0) << log;
    EXPECT_EQ(Used(TWFM_PE_PROCESSOR).size(), 2u);
    EXPECT_EQ(Tables(), before);
}

// 16-bit IDs above 1FFh do not fit a Tsi57x table: the probe ID reaches beyond it by the default port,
// which is given back when the walk leaves the switch.
TEST_F(DiscoveryTest, LongIDsPassATsi57xByItsDefaultPort)
{
    LoadSample("ring-of-three.fab");
    CSimPE& swB = fabric.PE(*fabric.FindPE("swB"));
    swB.Write(RioReg::RouteDefaultPort, 9, 0);
    ASSERT_EQ(Run(kEnumerate | TWFM_DISC_USE_LONG_DEST_IDS), 0) << log;
    EXPECT_EQ(swB.DefaultPort(), 9u);
    const RioPE* ep = RecordOf("epB");
    ASSERT_NE(ep, nullptr);
    EXPECT_EQ(ep->wLongDestID, 5);
    EXPECT_EQ(fabric.PE(*fabric.FindPE("epB")).BaseID(true), 5u);
    EXPECT_NE(log.find("Using default output port method instead."), std::string::npos);
}

// The accesses an enumerated endpoint sees, in order: identity, breadcrumb check, lock, breadcrumb,
// features, its ID read and set, then the lock released at its new ID.
TEST_F(DiscoveryTest, EndpointAccessOrder)
{
    Load("pe host device=0x80AB vendor=0x0038 ports=1 host\npe ep device=0x0001 vendor=0x006A\nlink host:0 "
         "ep:0\n");
    ASSERT_EQ(Run(kEnumerate), 0) << log;
    const uint32_t crumb = fabric.PE(1).Read(RioReg::ComponentTag, 0);
    std::vector<std::string> seen;
    char text[40];
    for (const SimAccess& a : fabric.Trace())
        if (a.lPE == 1)
        {
            std::snprintf(text, sizeof text, "%s %X:%03X=%X", a.bWrite ? "W" : "R", a.ulDestID, a.ulOffset,
                          a.bWrite ? a.ulValue : 0);
            seen.push_back(text);
        }
    char tag[40];
    std::snprintf(tag, sizeof tag, "W FF:06C=%X", crumb);
    const std::vector<std::string> expected = {
        "R FF:000=0", "R FF:06C=0", "W FF:068=1",     "R FF:068=0", tag,         "R FF:010=0",
        "R FF:060=0", "R FF:060=0", "W FF:060=5FFFF", "R 5:068=0",  "W 5:068=1", "R 5:068=0",
    };
    EXPECT_EQ(seen, expected);
}

// The standard-register accesses a switch sees, in order: identity, breadcrumb check, lock, breadcrumb,
// features, port information and the entry port's width, multicast features; then per port its training,
// errors, link request and width, the reverse route for the host saved and set, the probe's and the
// endpoint's routes saved and set, all three put back newest first; the untrained port; the lock released.
TEST_F(DiscoveryTest, SwitchAccessOrder)
{
    Load(
        "pe host device=0x80AB vendor=0x0038 ports=1 host\npe sw device=0x0578 vendor=0x000D ports=3 switch\n"
        "pe ep device=0x0001 vendor=0x006A\nlink host:0 sw:0\nlink sw:1 ep:0\n");
    ASSERT_EQ(Run(kEnumerate), 0) << log;
    std::vector<std::string> seen;
    char text[40];
    for (const SimAccess& a : fabric.Trace())
        if (a.lPE == 1 && a.ulOffset < 0x200)
        {
            std::snprintf(text, sizeof text, "%s %03X=%X", a.bWrite ? "W" : "R", a.ulOffset,
                          a.bWrite ? a.ulValue : 0);
            seen.push_back(text);
        }
    char tag[40];
    std::snprintf(tag, sizeof tag, "W 06C=%X", fabric.PE(1).Read(RioReg::ComponentTag, 0));
    const std::vector<std::string> expected = {
        "R 000=0", "R 06C=0", "W 068=1", "R 068=0", tag,        "R 010=0",  "R 014=0",  "R 15C=0", "R 010=0",
        "R 00C=0", "R 178=0", "R 00C=0", "R 178=0", "R 00C=0",  "W 160=4",  "W 160=4",  "R 164=0", "R 17C=0",
        "W 070=1", "R 074=0", "W 070=1", "W 074=0", "W 070=FF", "R 074=0",  "W 070=FF", "W 074=1", "W 070=5",
        "R 074=0", "W 070=5", "W 074=1", "W 070=5", "W 074=FF", "W 070=FF", "W 074=FF", "W 070=1", "W 074=FF",
        "R 00C=0", "R 198=0", "R 068=0", "W 068=1", "R 068=0",
    };
    EXPECT_EQ(seen, expected);
}
