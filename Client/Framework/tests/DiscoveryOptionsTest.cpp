// The walk's options: routing-table upload, IDs from the previous network, time-outs and VDIDs; and
// how a failed step is reported.
#include "DiscoveryFixture.h"
#include "FrameworkStatusCodes.h"

#include <cstring>
#include <set>

namespace
{
// Copies the entries out, so the result stays valid when the list itself is changed or freed. A
// handle that yields no entries gives an empty vector.
std::vector<RouteEntry> ListOf(int32_t handle)
{
    uint32_t count = 0;
    TWFM_RT_GetRouteEntryCount(handle, &count);
    const RouteEntry* entries = TWFM_RT_GetRouteEntries(handle);
    return entries ? std::vector<RouteEntry>(entries, entries + count) : std::vector<RouteEntry>{};
}

// ID, port and type must all match in one entry; an entry of another type with the same ID does
// not count.
bool Holds(const std::vector<RouteEntry>& list, uint16_t id, uint8_t port)
{
    for (const RouteEntry& e : list)
        if (e.wDestID == id && e.ucPort == port && e.ulType == eTWFM_RouteTypePort)
            return true;
    return false;
}
} // namespace

// A shared table goes to list 0, per-port tables to the list of their port (active ports only when asked).
TEST_F(DiscoveryTest, UploadsTheTablesAsFound)
{
    LoadSample("ring-of-three.fab");
    CSimPE& swA = fabric.PE(*fabric.FindPE("swA"));
    CSimPE& swB = fabric.PE(*fabric.FindPE("swB"));
    // This write sets the entry for ID 0x30 in all port tables of swA, at 0xE00000 + 0xC0, to port
    // 1.
    swA.Write(0xE00000 + 4 * 0x30, 1, 0);
    // swB takes the ID first and then the port for it, so the two writes must stay in this order.
    swB.Write(RioReg::RouteConfigDestIDSelect, 0x30, 0);
    swB.Write(RioReg::RouteConfigPortSelect, 7, 0);
    ASSERT_EQ(Run(TWFM_DISC_UPLOAD_ROUTING_TABLES | TWFM_DISC_SKIP_UPLOAD_UNUSED_PORTS), 0) << log;
    const RioPE* a = RecordOf("swA");
    const RioPE* b = RecordOf("swB");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(Holds(ListOf(b->alRouteLists[0]), 0x30, 7));
    // With one shared table, only list 0 is filled and the other ports have no list, which -1
    // marks.
    EXPECT_EQ(b->alRouteLists[1], -1);
    for (uint32_t port : {0u, 1u, 6u})
        EXPECT_TRUE(Holds(ListOf(a->alRouteLists[port]), 0x30, 1)) << port;
    EXPECT_EQ(a->alRouteLists[2], -1); // untrained: skipped
}

// Without scan IDs of its own, a discovery finds a PE that no longer answers the probe ID by the IDs it
// had in the previous network.
TEST_F(DiscoveryTest, PreviousNetworkSuppliesTheScanIDs)
{
    LoadSample("host-switch-endpoints.fab");
    ASSERT_EQ(Run(TWFM_DISC_ENUMERATE), 0);
    // The next walks write into pes and conns again, so the previous network needs its own copies.
    // They are cut to the records in use, here 19 PEs and 18 connections.
    std::vector<RioPE> oldPEs(pes.begin(), pes.begin() + net.ulNumPEs);
    std::vector<RioConnection> oldConns(conns.begin(), conns.begin() + net.ulNumConns);
    // The copied records would otherwise name the same route lists as the ones in pes, and two
    // networks must not share a handle.
    for (RioPE& pe : oldPEs)
        std::fill(std::begin(pe.alRouteLists), std::end(pe.alRouteLists), -1);
    RioNetwork old{net.ulNumPEs,   net.ulNumConns, net.ulNumPEs,
                   net.ulNumConns, oldPEs.data(),  oldConns.data()};

    // The old network is passed here too, but without the scan flag it is not used for IDs: the
    // three endpoints stay unknown.
    EXPECT_EQ(Discover(0, 0, 0, nullptr, 0, 2, 1, 5, 1, &old, &net), 0);
    EXPECT_EQ(Used(TWFM_PE_UNKNOWN).size(), 3u);
    // Cleared so that the message looked for below can only come from the second walk.
    log.clear();
    EXPECT_EQ(Discover(TWFM_DISC_SCAN_EXISTING_PE_IDS, 0, 0, nullptr, 0, 2, 1, 5, 1, &old, &net), 0);
    EXPECT_EQ(Used(TWFM_PE_UNKNOWN).size(), 0u);
    // The host and the three endpoints, all identified now.
    EXPECT_EQ(Used(TWFM_PE_PROCESSOR).size(), 4u);
    EXPECT_NE(log.find("There is a PE in the old network on that port."), std::string::npos);
}

TEST_F(DiscoveryTest, TimeoutsGoToTheHostAndTheSwitches)
{
    LoadSample("host-switch-endpoints.fab");
    ASSERT_EQ(Run(TWFM_DISC_ENUMERATE | TWFM_DISC_SET_RESPONSE_TIMEOUT | TWFM_DISC_SET_LINK_TIMEOUT), 0);
    // Run passes 0x100 as the response and 0x200 as the link time-out. The registers are read from
    // the simulated devices, not from the records. PE 0 is the host and PE 1 the switch.
    EXPECT_EQ(fabric.PE(0).Read(RioReg::PortResponseTimeout, 0), 0x100u);
    EXPECT_EQ(fabric.PE(0).Read(RioReg::PortLinkTimeout, 0), 0x200u);
    // The CPS switch has no destination ID of its own, so only its link time-out is set.
    EXPECT_EQ(fabric.PE(1).Read(RioReg::PortResponseTimeout, 0), 0u);
    EXPECT_EQ(fabric.PE(1).Read(RioReg::PortLinkTimeout, 0), 0x200u);
    EXPECT_NE(log.find("Old response timeout value was 00000000"), std::string::npos);
}

// VDIDs take the enumeration IDs after the PE's own, and no other PE gets one of them.
TEST_F(DiscoveryTest, VdidsTakeIDsNoOtherPEGets)
{
    LoadSample("host-switch-endpoints.fab");
    ASSERT_EQ(Run(TWFM_DISC_ENUMERATE | TWFM_DISC_ASSIGN_VDIDS), 0) << log;
    // A multiset keeps duplicates, so an ID given out twice shows up below with a count of 2; a
    // set would hide it.
    std::multiset<uint16_t> ids;
    const RioPE* withVdids = nullptr;
    for (const RioPE* pe : Used(TWFM_PE_PROCESSOR))
    {
        ids.insert(pe->wDestID);
        for (uint32_t i = 0; i < pe->wNumVDIDs; ++i)
            ids.insert(pe->awVDIDs[i]);
        if (pe->wNumVDIDs)
            withVdids = pe;
    }
    ASSERT_NE(withVdids, nullptr);
    EXPECT_EQ(withVdids->wDeviceID, 0x0012);
    EXPECT_EQ(withVdids->wVDIDMethod, TWFM_VDID_ASSIGNED | TWFM_VDID_ACCEPT_ALL);
    for (uint16_t id : ids)
        EXPECT_EQ(ids.count(id), 1u) << id;
}

TEST_F(DiscoveryTest, WithoutEnumerationTheHostKeepsItsID)
{
    LoadSample("untrained-and-silent.fab");
    // Asks for host ID 7, which differs from the 1 the device already holds. Without the enumerate
    // flag that request must have no effect, neither in the log nor in the device.
    ASSERT_EQ(Run(0, {}, 5, 1, 7), 0);
    EXPECT_NE(log.find("Host Device ID is 1\n"), std::string::npos);
    EXPECT_EQ(fabric.PE(0).BaseID(false), 1u);
}

// One failed step: the status, whether the platform can supply an error text, and the message
// expected for that combination.
struct StepCase
{
    const char* name;
    int32_t lStatus;
    bool bProbeText;
    const char* pszMessage;
};

const StepCase kSteps[] = {
    {"Other", TWFM_ERR_NOT_SUPPORTED, false,
     "The following error was encountered while doing it\n[9] HAL operation is not supported."},
    {"RapidIOWithText", TWFM_ERR_RAPIDIO, true, "A RapidIO error was encountered while doing it\nCRC error"},
    {"RapidIOWithoutText", TWFM_ERR_RAPIDIO, false,
     "A RapidIO error was encountered while doing it\nTarnwick Driver Error: RapidIO error.\nAn attempt to "
     "obtain "
     "additional information describing the error was unsuccessful."},
};

// Runs the same checks for each entry of kSteps.
class StepStatusTest : public DiscoveryTest, public ::testing::WithParamInterface<StepCase>
{
};

TEST_P(StepStatusTest, AppendsAndReports)
{
    const StepCase& c = GetParam();
    Load("pe host device=1 vendor=0x006A host\n");
    // Starts from a copy of the installed callbacks, so that only the error-text one differs.
    TWFM_PlatformCallbacks platform = TWFM_State().platform;
    platform.pfnGetRioErrorText = nullptr;
    if (c.bProbeText)
        platform.pfnGetRioErrorText = [](void*, char* text, uint32_t size)
        {
            std::snprintf(text, size, "CRC error");
            return 0;
        };
    TWFM_SetPlatform(&platform);
    char buffer[TWFM_DISC_ERROR_TEXT_SIZE] = "earlier";
    // Status 0 returns 0 and must leave both the buffer and the error list alone, as the exact
    // comparisons below would show.
    EXPECT_EQ(CheckStepStatus(1, "doing it", buffer, sizeof buffer, 0), 0u);
    EXPECT_EQ(CheckStepStatus(1, "doing it", buffer, sizeof buffer, c.lStatus), 1u);
    // A failure is appended after a line break, so earlier text in the buffer is kept.
    EXPECT_EQ(std::string(buffer), std::string("earlier\n") + c.pszMessage);
    ASSERT_EQ(errors.size(), 1u);
    // The callback gets the new message alone, without the text that was in the buffer before.
    EXPECT_EQ(errors[0], std::to_string(c.lStatus) + " " + c.pszMessage);
    // A message that does not fit is neither kept nor reported.
    char small[16] = "";
    // The return value still tells of the failure, although 15 characters and the terminator
    // cannot hold the message.
    EXPECT_EQ(CheckStepStatus(1, "doing it", small, sizeof small, c.lStatus), 1u);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(errors.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Steps, StepStatusTest, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; });
