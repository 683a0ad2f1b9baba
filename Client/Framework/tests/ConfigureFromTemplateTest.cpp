// A fabric brought up from a template: the map of an earlier enumeration with generated routing tables,
// configured onto the same fabric reset to its power-on state.
#include "ConfigureFromTemplate.h"
#include "DiscoveryFixture.h"
#include "RouteSearch.h"

namespace
{
class ConfigureFromTemplateTest : public DiscoveryTest
{
protected:
    // Enumerates the sample and gives its switches tables: the template.
    void Capture(const char* sample)
    {
        LoadSample(sample);
        ASSERT_EQ(Run(TWFM_DISC_ENUMERATE | TWFM_DISC_NO_LOCKS), 0) << log;
        std::vector<uint32_t> switches;
        for (uint32_t i = 0; i < net.ulNumPEs; ++i)
            if (pes[i].ulType & 0x02)
                switches.push_back(i);
        TWFM_RT_GenerateRoutingTables(net.ulNumPEs, pes.data(), net.ulNumConns, conns.data(), switches.data(),
                                      uint32_t(switches.size()), nullptr, nullptr);
        enumerated = BaseIDs();
        // The IDs given are what the PEs answered to before: the fabric is reset before each use.
        for (uint32_t i = 0; i < net.ulNumPEs; ++i)
            if (pes[i].ulHasDestID && i != 0)
            {
                pes[i].wOrigDestID = 0xFF;
                pes[i].wOrigLongDestID = 0xFFFF;
            }
    }
    // Back to power-on: the same description parsed anew.
    void Reset(const char* sample)
    {
        fabric = CSimFabric();
        LoadSample(sample);
        log.clear();
    }
    std::vector<uint32_t> BaseIDs()
    {
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < fabric.NumPEs(); ++i)
            ids.push_back(fabric.PE(i).BaseID(false));
        return ids;
    }
    int32_t Configure(uint32_t flags = TWFM_DISC_NO_LOCKS)
    {
        return ConfigureFromTemplate(flags, 0x100, 0x200, &net);
    }

    std::vector<uint32_t> enumerated;
};

// A ring: the template's connections lead back to the first switch; the walk ends there, and every ID
// and table is back.
TEST_F(ConfigureFromTemplateTest, RingComesBackWithItsIDsAndTables)
{
    Capture("ring-of-three.fab");
    Reset("ring-of-three.fab");
    ASSERT_NE(BaseIDs(), enumerated);
    ASSERT_EQ(Configure(), 0) << log;
    EXPECT_EQ(BaseIDs(), enumerated);
    const auto epB = fabric.FindPE("epB");
    const auto swA = fabric.FindPE("swA");
    ASSERT_TRUE(epB && swA);
    const uint32_t id = fabric.PE(*epB).BaseID(false);
    EXPECT_EQ(fabric.PE(*swA).RoutePort(id, false, 0), 1) << "swA sends epB's ID to swB";
    EXPECT_NE(log.find("Endpoint at node"), std::string::npos);

    // Again on the fabric as it is now: the endpoints answer at the template's IDs, not their old ones.
    ASSERT_EQ(Configure(), 0) << log;
    EXPECT_NE(log.find("trying the template's DestID"), std::string::npos);
    EXPECT_EQ(BaseIDs(), enumerated);
}

// The lock of each PE is held while its ID and tables change, and given back after.
TEST_F(ConfigureFromTemplateTest, LocksAreTakenAroundTheChangesAndGivenBack)
{
    Capture("ring-of-three.fab");
    Reset("ring-of-three.fab");
    ASSERT_EQ(Configure(0), 0) << log;
    for (uint32_t i = 0; i < fabric.NumPEs(); ++i)
        EXPECT_EQ(fabric.PE(i).LockHolder(), 0xFFFF) << fabric.PE(i).Config().name;
    size_t taken = 0;
    for (const SimAccess& a : fabric.Trace())
        taken += a.bWrite && a.ulOffset == 0x68 && a.ulValue == 1;
    EXPECT_GT(taken, 0u);
}

TEST_F(ConfigureFromTemplateTest, MismatchesAndMissingPartsEndWithTheirTexts)
{
    Capture("ring-of-three.fab");
    Reset("ring-of-three.fab");
    const std::vector<uint32_t> before = BaseIDs();
    pes[0].wDeviceID ^= 1;
    EXPECT_EQ(Configure(), -2);
    EXPECT_NE(log.find("Host PE does not match network template.\n"), std::string::npos);
    EXPECT_EQ(BaseIDs(), before);
    pes[0].wDeviceID ^= 1;

    RioNetwork empty{0, 0, 0, 0, pes.data(), conns.data()};
    EXPECT_EQ(ConfigureFromTemplate(0, 0, 0, &empty), -10);
    EXPECT_NE(log.find("No PEs found in network.\n"), std::string::npos);
}

// A PE without a list for a table gets nothing written there, not a table of discards.
TEST_F(ConfigureFromTemplateTest, ASwitchWithoutATableListKeepsItsTable)
{
    Capture("ring-of-three.fab");
    Reset("ring-of-three.fab");
    const auto entries = [this](const char* name)
    {
        const CSimPE& pe = fabric.PE(*fabric.FindPE(name));
        const auto* cps = dynamic_cast<const CSimCpsSwitch*>(pe.Family());
        std::vector<uint32_t> out;
        for (uint32_t port = 0; cps && port < pe.NumPorts(); ++port)
            out.push_back(cps->Entry(port, 0x33));
        return out;
    };
    for (const char* name : {"swA", "swC"})
        for (uint32_t port = 0; port < 16; ++port)
        {
            CSimPE& pe = fabric.PE(*fabric.FindPE(name));
            pe.Write(0x70, 0x33, port); // the entry for ID 33h of the table of this input port
            pe.Write(0x74, 5, port);
        }
    const std::vector<uint32_t> swA = entries("swA"), swC = entries("swC");
    ASSERT_FALSE(swC.empty());
    ASSERT_EQ(swC.front(), 5u);
    for (uint32_t i = 0; i < net.ulNumPEs; ++i)
        if (pes[i].ulType & 0x02 && pes[i].wDeviceID == 0x0375)
            for (int32_t& handle : pes[i].alRouteLists)
            {
                TWFM_RT_FreeRouteList(handle);
                handle = -1;
            }
    ASSERT_EQ(Configure(), 0) << log;
    EXPECT_EQ(entries("swC"), swC);
    EXPECT_NE(entries("swA"), swA) << "a switch with a list gets its whole table";
}
} // namespace
