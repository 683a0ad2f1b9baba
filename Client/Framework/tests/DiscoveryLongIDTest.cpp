// Enumeration with 16-bit destination IDs through CPS switches, whose tables hold one entry per upper
// byte above FFh: IDs of one block share an entry, and the walk must still leave every table as found.
#include "DiscoveryFixture.h"
#include "DiscoveryState.h"

#include <set>

namespace
{
constexpr uint32_t kLongEnumerate = TWFM_DISC_ENUMERATE | TWFM_DISC_USE_LONG_DEST_IDS;

// A CPS1848 switch line and the links of its endpoints on ports first..last.
void AddEndpoints(std::string& text, std::string& links, const std::string& sw, uint32_t first, uint32_t last)
{
    for (uint32_t p = first; p <= last; ++p)
    {
        const std::string name = sw + "e" + std::to_string(p);
        text += "pe " + name + " device=0x0001 vendor=0x006A large\n";
        links += "link " + sw + ":" + std::to_string(p) + " " + name + ":0\n";
    }
}

// host - A - B, two endpoints on A and four on B.
std::string TwoCpsInARow()
{
    std::string text = "pe host device=0x80AB vendor=0x0038 host large\n"
                       "pe A device=0x0374 vendor=0x0038 ports=8 switch large\n"
                       "pe B device=0x0374 vendor=0x0038 ports=8 switch large\n";
    std::string links = "link host:0 A:0\nlink A:1 B:0\n";
    AddEndpoints(text, links, "A", 2, 3);
    AddEndpoints(text, links, "B", 1, 4);
    return text + links;
}

// A tree of 357 16-port CPS Gen1 switches (port 0 up, ports 1 and 2 to child switches, ports 3-15 to
// endpoints): 4999 PEs.
constexpr uint32_t kTreeSwitches = 357;
std::string CpsTree()
{
    std::string text = "pe host device=0x80AB vendor=0x0038 host large\n";
    std::string links = "link host:0 s1:0\n";
    for (uint32_t k = 1; k <= kTreeSwitches; ++k)
    {
        const std::string sw = "s" + std::to_string(k);
        text += "pe " + sw + " device=0x035B vendor=0x0038 ports=16 switch large\n";
        for (uint32_t c : {2 * k, 2 * k + 1})
            if (c <= kTreeSwitches)
                links +=
                    "link " + sw + ":" + std::to_string(c - 2 * k + 1) + " s" + std::to_string(c) + ":0\n";
        AddEndpoints(text, links, sw, 3, 15);
    }
    return text + links;
}
} // namespace

class LongIDTest : public DiscoveryTest
{
protected:
    void Grow(uint32_t capacity)
    {
        pes.resize(capacity);
        conns.resize(capacity);
        net = RioNetwork{0, 0, capacity, capacity, pes.data(), conns.data()};
    }

    std::set<uint16_t> EndpointIDs() const
    {
        std::set<uint16_t> ids;
        for (const RioPE* pe : Used(TWFM_PE_PROCESSOR))
            if (pe->ulNodeID != 0) // not the host
                ids.insert(pe->wLongDestID);
        return ids;
    }
};

// The second endpoint's ID (101h) shares the first one's entry in both switches: its saved value is the
// first one's temporary port, which must not be what is left behind.
TEST_F(LongIDTest, TwoCpsSwitchesFromFirstID100hKeepTheirTables)
{
    Load(TwoCpsInARow().c_str());
    const std::vector<uint32_t> before = Tables();
    ASSERT_EQ(Run(kLongEnumerate, {}, 0x100), 0) << log;
    EXPECT_EQ(EndpointIDs(), (std::set<uint16_t>{0x100, 0x101, 0x102, 0x103, 0x104, 0x105}));
    EXPECT_TRUE(TWFM_Discovery().rememberedRoutes.empty());
    EXPECT_EQ(Tables(), before);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LongIDTest, FabricOf5000PEsKeepsItsTables)
{
    Grow(6000); // with a Null PE behind each free port of the leaves
    Load(CpsTree().c_str());
    SetDebugCategory(TWFM_DEBUG_DISCOVERY, 0);
    RegisterLogCallback(nullptr, nullptr); // some million lines
    const std::vector<uint32_t> before = Tables();
    ASSERT_EQ(Run(kLongEnumerate, {}, 0x100), 0) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(Used(TWFM_PE_SWITCH).size(), kTreeSwitches);
    EXPECT_EQ(EndpointIDs().size(), kTreeSwitches * 13);
    EXPECT_EQ(Tables(), before);
}
