// Discovery and enumeration of the sample fabrics, checked against the container and the devices.
#include "DiscoveryFixture.h"

#include <algorithm>
#include <set>

namespace
{
// The Discovered flag is needed here because ExpectDevices checks that bit on each device it
// reaches.
constexpr uint32_t kEnumerate = TWFM_DISC_ENUMERATE | TWFM_DISC_SET_DISCOVERED;

// Expected counts for one sample. The four PE counts add up to the container's records and the
// three link counts to its connections: the first sample has 1 + 4 + 14 + 0 = 19 PEs and 4 + 14 +
// 0 = 18 connections. A fabric without loops has one connection fewer than PEs; the ring has 37 of
// each.
struct SampleCase
{
    const char* file;
    uint32_t ulSwitches;
    uint32_t ulProcessors; // the host and the endpoints
    // Equal to ulDown in each row, because a port without a trained link is recorded as a down
    // connection to a Null PE of its own.
    uint32_t ulNull;
    uint32_t ulUnknown;
    uint32_t ulUp;
    uint32_t ulDown;
    uint32_t ulIntermittent;
};

const SampleCase kSamples[] = {
    {"host-switch-endpoints.fab", 1, 4, 14, 0, 4, 14, 0},
    {"ring-of-three.fab", 3, 2, 32, 0, 5, 32, 0},
    {"tree-of-20.fab", 20, 11, 111, 0, 30, 111, 0},
    {"untrained-and-silent.fab", 1, 2, 5, 1, 2, 5, 1},
};
} // namespace

class SampleTest : public DiscoveryTest, public ::testing::WithParamInterface<SampleCase>
{
protected:
    // Applied after the enumeration and again after the plain discovery, so both must give the
    // same counts.
    void ExpectContainer(const SampleCase& c)
    {
        EXPECT_EQ(Used(TWFM_PE_SWITCH).size(), c.ulSwitches);
        EXPECT_EQ(Used(TWFM_PE_PROCESSOR).size(), c.ulProcessors);
        EXPECT_EQ(Used(TWFM_PE_NULL).size(), c.ulNull);
        EXPECT_EQ(Used(TWFM_PE_UNKNOWN).size(), c.ulUnknown);
        EXPECT_EQ(UsedConnections(eTWFM_LinkUp), c.ulUp);
        EXPECT_EQ(UsedConnections(eTWFM_LinkDown), c.ulDown);
        EXPECT_EQ(UsedConnections(eTWFM_LinkIntermittent), c.ulIntermittent);
    }

    // Each device reached holds its record's ID, a breadcrumb naming its node, the Discovered bit and no
    // lock.
    void ExpectDevices()
    {
        // The tag's upper bits are the same for the whole walk and are taken from the host; the
        // low byte is the node number. With a host tag of 0x4100, node 3 must read 0x4103.
        const uint32_t base = fabric.PE(0).Read(RioReg::ComponentTag, 0) & ~0xFFu;
        for (uint32_t i = 0; i < fabric.NumPEs(); ++i)
        {
            CSimPE& pe = fabric.PE(i);
            // Checked before the skip below, so it also covers devices the walk could not reach.
            EXPECT_EQ(pe.LockHolder(), 0xFFFF) << pe.Config().name;
            const RioPE* record = RecordOf(pe.Config().name.c_str());
            // A silent PE or one whose port 0 is untrained was never given a breadcrumb, so the
            // record looked up for it means nothing.
            if (pe.IsSilent() || !pe.Port(0).bTrained)
                continue;
            ASSERT_NE(record, nullptr) << pe.Config().name;
            EXPECT_EQ(pe.Read(RioReg::ComponentTag, 0), base + record->ulNodeID) << pe.Config().name;
            EXPECT_EQ(record->wDeviceID, pe.Config().wDeviceID);
            EXPECT_TRUE(pe.Read(0x13C, 0) & RioReg::PortGenDiscovered) << pe.Config().name;
            if (!pe.IsSwitch())
            {
                EXPECT_EQ(pe.BaseID(false), record->wDestID) << pe.Config().name;
            }
        }
    }

    // Copies the strings and IDs, so the result survives the next Run. Entries are in node order,
    // so comparing two results also compares the order of the walk.
    std::vector<std::pair<std::string, uint16_t>> IdsByUniqueID() const
    {
        std::vector<std::pair<std::string, uint16_t>> out;
        for (uint32_t i = 0; i < net.ulNumPEs; ++i)
            if (pes[i].ulUsed)
                out.emplace_back(pes[i].szUniqueID, pes[i].wDestID);
        return out;
    }
};

// Enumeration hands out distinct IDs and leaves every table as it found it; a later discovery without
// enumeration finds the same network through the scan sequence and leaves the tables alone too.
TEST_P(SampleTest, EnumerateThenDiscover)
{
    const SampleCase& c = GetParam();
    LoadSample(c.file);
    // Taken after loading and before the first walk; both walks are held to this one state.
    const std::vector<uint32_t> before = Tables();
    ASSERT_EQ(Run(kEnumerate), 0) << log;
    ExpectContainer(c);
    ExpectDevices();
    EXPECT_EQ(Tables(), before);
    std::set<uint16_t> ids;
    // insert reports false for an ID already in the set, which is how a duplicate is caught. The
    // host's ID is included.
    for (const RioPE* pe : Used(TWFM_PE_PROCESSOR))
        EXPECT_TRUE(ids.insert(pe->wDestID).second) << pe->szUniqueID;
    // The text after << is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();

    // Must be saved before the second Run, which fills the same records again.
    const auto enumerated = IdsByUniqueID();
    std::vector<uint32_t> scan;
    for (uint16_t id : ids)
        scan.push_back(id);
    // Without enumeration, the devices keep the IDs from the first walk, and the scan list tells
    // this walk which ones to try.
    ASSERT_EQ(Run(TWFM_DISC_SET_DISCOVERED, scan), 0) << log;
    ExpectContainer(c);
    EXPECT_EQ(IdsByUniqueID(), enumerated);
    EXPECT_EQ(Tables(), before);
}

// Test names cannot hold dots or hyphens, so "ring-of-three.fab" becomes "ring_of_three".
INSTANTIATE_TEST_SUITE_P(Samples, SampleTest, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<SampleCase>& info)
                         {
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST_F(DiscoveryTest, RingRecordsTheClosingLinkOnce)
{
    LoadSample("ring-of-three.fab");
    ASSERT_EQ(Run(kEnumerate), 0) << log;
    const RioPE* a = RecordOf("swA");
    const RioPE* c = RecordOf("swC");
    ASSERT_TRUE(a && c);
    // The walk meets swA a second time through port 5 of swC. That must add this connection but no
    // new record for swA.
    const RioConnection* link = FindConnection(&net, c->ulNodeID, 5, a->ulNodeID, 6);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->ulStatus, eTWFM_LinkUp);
    EXPECT_EQ(link->ulPEA, c->ulNodeID); // the PE nearer the walk is end A
    EXPECT_NE(log.find("We've already visited this node."), std::string::npos);
}

TEST_F(DiscoveryTest, UntrainedHostPortGivesOneNullPE)
{
    Load("pe host device=0x80AB vendor=0x0038 ports=1 host\npe sw device=0x0374 vendor=0x0038 ports=18 "
         "switch\n"
         "link host:0 sw:0 down\n");
    ASSERT_EQ(Run(kEnumerate), 0);
    // Only the host and the Null PE behind its port: the switch is in the fabric but gets no
    // record, and the walk still succeeds.
    ASSERT_EQ(net.ulNumPEs, 2u);
    EXPECT_EQ(pes[1].ulType, TWFM_PE_NULL);
    ASSERT_EQ(net.ulNumConns, 1u);
    EXPECT_EQ(conns[0].ulStatus, eTWFM_LinkDown);
    EXPECT_EQ(progress.back(), "Network discovery complete.");
    EXPECT_NE(
        std::find(progress.begin(), progress.end(), "Note:  The host PE's RapidIO device is not trained."),
        progress.end());
}

// Two links between the same two switches are two connections; neither switch is counted twice.
TEST_F(DiscoveryTest, ParallelLinksGiveTwoConnections)
{
    Load("pe host device=0x80AB vendor=0x0038 ports=1 host\npe a device=0x0374 vendor=0x0038 ports=4 switch\n"
         "pe b device=0x0568 vendor=0x000D ports=4 switch\nlink host:0 a:0\nlink a:1 b:0\nlink a:2 b:3\n");
    ASSERT_EQ(Run(kEnumerate), 0) << log;
    EXPECT_EQ(Used(TWFM_PE_SWITCH).size(), 2u);
    const RioPE* a = RecordOf("a");
    const RioPE* b = RecordOf("b");
    ASSERT_TRUE(a && b);
    EXPECT_NE(FindConnection(&net, a->ulNodeID, 1, b->ulNodeID, 0), nullptr);
    EXPECT_NE(FindConnection(&net, a->ulNodeID, 2, b->ulNodeID, 3), nullptr);
    // The link from the host and the two parallel ones.
    EXPECT_EQ(UsedConnections(eTWFM_LinkUp), 3u);
}
