// Routing-table generation on small containers.
#include "DfsOracle.h"
#include "FrameworkState.h"
#include "NetworkContainer.h"
#include "RoutePool.h"
#include "RouteSearch.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace
{
// A container built in code: PEs by index, connections in order.
class Net
{
public:
    // Sizes the PE array once; it never grows, so the references handed out by Endpoint, Switch
    // and PE stay valid for the Net's lifetime. Node IDs equal the zero-based index, while the
    // progress texts count PEs from 1.
    explicit Net(uint32_t n) : m_pes(n)
    {
        for (uint32_t i = 0; i < n; ++i)
        {
            // Comes before the assignments, because each field set here or by Endpoint and Switch
            // is laid over these initial values.
            TWFM_InitPE(&m_pes[i]);
            m_pes[i].ulUsed = 1;
            m_pes[i].ulNodeID = i;
        }
    }
    // Releases the route lists whose handles the PEs hold. Copy a Net only before Generate, as a
    // copy with lists would make two destructors release the same handles.
    ~Net() { TWFM_FreePERoutes(m_pes.data(), static_cast<uint32_t>(m_pes.size())); }

    // The VDIDs are written straight into the PE's array without a check, so a caller must pass no
    // more than awVDIDs can hold.
    RioPE& Endpoint(uint32_t i, uint16_t id, std::vector<uint16_t> vdids = {})
    {
        RioPE& pe = m_pes[i];
        pe.ulType = TWFM_PE_PROCESSOR;
        pe.ulHasDestID = 1;
        pe.wDestID = id;
        pe.wNumVDIDs = static_cast<uint16_t>(vdids.size());
        for (size_t v = 0; v < vdids.size(); ++v)
            pe.awVDIDs[v] = vdids[v];
        return pe;
    }
    // Also puts the PE on the switch list passed to the generator, so call it once per index. A PE
    // left off that list keeps its tables as they are.
    RioPE& Switch(uint32_t i, bool perPort = false)
    {
        m_pes[i].ulType = TWFM_PE_SWITCH;
        m_pes[i].ulPerPortRouting = perPort ? 1 : 0;
        m_pes[i].ulNumPorts = 8;
        m_switches.push_back(i);
        return m_pes[i];
    }
    // One record serves both directions of a link; add each link once. It only stores indices, so
    // a link may be added before its PEs are given their types.
    void Link(uint32_t a, uint32_t portA, uint32_t b, uint32_t portB)
    {
        RioConnection c{};
        c.ulUsed = 1;
        c.ulPEA = a, c.ulPortA = portA, c.ulPEB = b, c.ulPortB = portB;
        m_conns.push_back(c);
    }
    void Generate(TWFM_RT_ProgressFn progress = nullptr, void* user = nullptr)
    {
        TWFM_RT_GenerateRoutingTables(
            static_cast<uint32_t>(m_pes.size()), m_pes.data(), static_cast<uint32_t>(m_conns.size()),
            m_conns.data(), m_switches.data(), static_cast<uint32_t>(m_switches.size()), progress, user);
    }
    // The entries of one list as "id>port" texts in list order.
    std::vector<std::string> List(uint32_t pe, uint32_t list) const
    {
        // A port entry reads "9>2": ID 9 leaves through port 2. A multicast entry has a star
        // instead, as in "48*2". IDs are printed in decimal.
        std::vector<std::string> out;
        const int32_t handle = m_pes[pe].alRouteLists[list];
        // The walk's position, set by the first call and advanced by the next ones; both must get
        // the same variable.
        uint32_t pos = 0;
        for (RouteEntry* e = TWFM_RT_GetFirstRouteEntry(handle, &pos); e;
             e = TWFM_RT_GetNextRouteEntry(handle, &pos))
            out.push_back(std::to_string(e->wDestID) + (e->ulType == eTWFM_RouteTypeMCast ? "*" : ">") +
                          std::to_string(e->ucPort));
        return out;
    }
    RioPE& PE(uint32_t i) { return m_pes[i]; }
    const std::vector<RioConnection>& Conns() const { return m_conns; }

private:
    std::vector<RioPE> m_pes;
    std::vector<RioConnection> m_conns;
    std::vector<uint32_t> m_switches;
};

using Strings = std::vector<std::string>;

// A (ID 5, VDIDs 20 and 21) - port 1 of S1 - port 2 of S1 to port 3 of S2 - port 4 of S2 - B (ID 9).
Net Line(bool perPort)
{
    Net net(4);
    // Only A and B have IDs, so the line has a single pair to route, with both switches as inner
    // PEs of its path.
    net.Endpoint(0, 5, {20, 21});
    net.Switch(1, perPort);
    net.Switch(2, perPort);
    net.Endpoint(3, 9);
    net.Link(0, 0, 1, 1);
    net.Link(1, 2, 2, 3);
    net.Link(2, 4, 3, 0);
    return net;
}

// The route lists live in module-wide state, so each test starts and ends with a reset. A Net
// local to the test body is destroyed before TearDown runs, so its lists are released before the
// state goes.
class RouteGenerationTest : public ::testing::Test
{
protected:
    void SetUp() override { TWFM_ResetModuleState(); }
    void TearDown() override { TWFM_ResetModuleState(); }
};
} // namespace

// The path from A to B gives each switch first the entry towards B, then those back to A: S1 sends
// 9 out of port 2, and 5, 20 and 21 out of port 1. Shared tables use list 0 only.
TEST_F(RouteGenerationTest, SharedTablesGetTheIDAndEachVDIDInBothDirections)
{
    Net net = Line(false);
    net.Generate();
    EXPECT_EQ(net.List(1, 0), (Strings{"9>2", "5>1", "20>1", "21>1"}));
    EXPECT_EQ(net.List(2, 0), (Strings{"9>4", "5>3", "20>3", "21>3"}));
    EXPECT_EQ(net.PE(1).alRouteLists[1], -1);
}

// The list index is the port at which traffic enters, so the two directions land in different
// lists and list 0 stays unallocated.
TEST_F(RouteGenerationTest, PerPortTablesUseTheInputPortOfTheTraffic)
{
    Net net = Line(true);
    net.Generate();
    EXPECT_EQ(net.List(1, 1), (Strings{"9>2"}));                 // from A, entering S1 at port 1
    EXPECT_EQ(net.List(1, 2), (Strings{"5>1", "20>1", "21>1"})); // from B, entering at port 2
    EXPECT_EQ(net.List(2, 3), (Strings{"9>4"}));
    EXPECT_EQ(net.List(2, 4), (Strings{"5>3", "20>3", "21>3"}));
    EXPECT_EQ(net.PE(1).alRouteLists[0], -1);
}

// List 6 of S1 disappears although a shared table would never fill it, so all old lists of a
// listed switch are dropped. The endpoint is not on the switch list and keeps its stale entry.
TEST_F(RouteGenerationTest, ExistingTablesAreReplacedAndUnlistedPEsLeftAlone)
{
    Net net = Line(false);
    const RouteEntry stale{77, 7, eTWFM_RouteTypePort, 0};
    net.PE(1).alRouteLists[6] = TWFM_RT_AllocRouteList();
    TWFM_RT_AddRouteEntry(net.PE(1).alRouteLists[6], &stale);
    net.PE(3).alRouteLists[0] = TWFM_RT_AllocRouteList();
    TWFM_RT_AddRouteEntry(net.PE(3).alRouteLists[0], &stale);
    net.Generate();
    EXPECT_EQ(net.PE(1).alRouteLists[6], -1);
    EXPECT_EQ(net.List(3, 0), (Strings{"77>7"}));
}

// ID 3 has no path to either neighbour, so it must appear in no entry and must not disturb the
// pair that is connected.
TEST_F(RouteGenerationTest, DisconnectedPEGetsNoEntries)
{
    Net net(4);
    net.Endpoint(0, 1);
    net.Switch(1);
    net.Endpoint(2, 2);
    net.Endpoint(3, 3); // no link
    net.Link(0, 0, 1, 0);
    net.Link(1, 1, 2, 0);
    net.Generate();
    EXPECT_EQ(net.List(1, 0), (Strings{"2>1", "1>0"}));
}

TEST_F(RouteGenerationTest, ProgressThatDeclinesIsNotCalledAgainAndTablesStillComplete)
{
    Net net = Line(false);
    struct Calls
    {
        int count = 0;
        std::string text;
        uint32_t total = 0;
    } calls;
    // The callback is a plain function pointer, so the lambda can't capture and its state travels
    // through the user pointer. Returning 0 declines further calls; the routes are still generated
    // in full.
    net.Generate(
        [](const char* text, uint32_t, uint32_t total, void* user) -> uint32_t
        {
            auto* c = static_cast<Calls*>(user);
            ++c->count;
            c->text = text;
            c->total = total;
            return 0;
        },
        &calls);
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(calls.text, "Optimizing routes between PE 1 and PE 4");
    EXPECT_EQ(calls.total, 1u);
    EXPECT_EQ(net.List(2, 0).size(), 4u);
}

// Three endpoints on one switch: a step for each PE that starts a pair, a call for each pair, and no
// call after the first a declining callback answers.
TEST_F(RouteGenerationTest, ProgressReportsEachPairUnderItsStepUntilDeclined)
{
    struct Calls
    {
        uint32_t answer = 1;
        std::vector<std::tuple<std::string, uint32_t, uint32_t>> seen;
    };
    // The text is copied into a string at once, so the record does not depend on the buffer after
    // the call.
    const auto record = [](const char* text, uint32_t step, uint32_t total, void* user) -> uint32_t
    {
        auto* c = static_cast<Calls*>(user);
        c->seen.emplace_back(text, step, total);
        return c->answer;
    };
    for (const uint32_t answer : {1u, 0u})
    {
        SCOPED_TRACE(answer);
        Net net(4);
        for (uint32_t e = 0; e < 3; ++e)
        {
            net.Endpoint(e, static_cast<uint16_t>(e + 1));
            net.Link(e, 0, 3, e);
        }
        net.Switch(3);
        Calls calls{answer, {}};
        net.Generate(record, &calls);
        using Call = std::tuple<std::string, uint32_t, uint32_t>;
        // The step rises with the PE that starts the pair, not with the pair: both pairs from PE 1
        // report step 0, and the pair of PEs 2 and 3 reports step 1.
        const std::vector<Call> all{{"Optimizing routes between PE 1 and PE 2", 0, 3},
                                    {"Optimizing routes between PE 1 and PE 3", 0, 3},
                                    {"Optimizing routes between PE 2 and PE 3", 1, 3}};
        EXPECT_EQ(calls.seen, answer ? all : std::vector<Call>{all.front()});
        // The same for both answers. Pair 1-2 adds "2>1" and "1>0"; pair 1-3 adds "3>2" and
        // repeats "1>0", which keeps its place; pair 2-3 brings nothing new.
        EXPECT_EQ(net.List(3, 0), (Strings{"2>1", "1>0", "3>2"}));
    }
}

TEST_F(RouteGenerationTest, MulticastMasksThatNeedRoutes)
{
    Net net = Line(true);
    uint32_t* ids = TWFM_AllocMaskDestIDs(2);
    ids[0] = 0x30;
    ids[1] = 0x31;
    RioMulticastMask mask{2, 2, ids, 0, nullptr};
    RioPE& sw = net.PE(2);
    // Two ports mean lists 0 and 1 must both receive the multicast IDs. The line's own traffic
    // enters this switch at ports 3 and 4, so it doesn't mix into these lists.
    sw.ulNumPorts = 2;
    sw.ulMcastNeedsRoutes = 1;
    sw.ulNumMcastMasks = 1;
    sw.pMcastMasks = &mask;
    net.Generate();
    EXPECT_EQ(net.List(2, 0), (Strings{"48*2", "49*2"}));
    EXPECT_EQ(net.List(2, 1), (Strings{"48*2", "49*2"}));
    // Detached by hand because the mask is a local that is destroyed before the Net, whose
    // destructor still passes this PE on. The ID array belongs to the test and is freed here once.
    sw.pMcastMasks = nullptr;
    TWFM_FreeMaskDestIDs(ids);
}

// What a switch holds after entries "ID>port" are written in turn, a later one overriding an earlier one
// for its ID: one entry per ID, in the place of its first, with the port of its last.
static Strings Collapsed(const Strings& entries)
{
    // For example, "5>1", "9>2", "5>3" becomes "5>3", "9>2".
    Strings out;
    std::map<std::string, size_t> at;
    for (const std::string& entry : entries)
    {
        // The key is the text before the ">", so this works for port entries only.
        const std::string id = entry.substr(0, entry.find('>'));
        const auto found = at.find(id);
        if (found == at.end())
        {
            at.emplace(id, out.size());
            out.push_back(entry);
        }
        else
            out[found->second] = entry;
    }
    return out;
}

// The generator against the tables the switches hold after the entries built from the exhaustive search, on
// random graphs whose PEs are all switches with IDs, so every inner PE of every path receives entries.
TEST_F(RouteGenerationTest, EntriesFollowTheExhaustiveSearchOnRandomGraphs)
{
    // The fixed seed repeats the same random sequence in each run, so the graph number in a
    // failure message can be reproduced.
    std::mt19937 rng(7);
    for (int graph = 0; graph < 150; ++graph)
    {
        // Cycles through 3 to 7 nodes.
        const uint32_t nodes = 3 + graph % 5;
        Net net(nodes);
        for (uint32_t i = 0; i < nodes; ++i)
        {
            net.Switch(i);
            net.PE(i).ulHasDestID = 1;
            net.PE(i).wDestID = static_cast<uint16_t>(100 + i);
        }
        for (const RioConnection& c : RandomConnections(rng, nodes, 2 * nodes))
            net.Link(c.ulPEA, c.ulPortA, c.ulPEB, c.ulPortB);
        net.Generate();
        CDfsOracle oracle(net.Conns());
        std::map<uint32_t, Strings> expected;
        // Pairs must be visited in this order, lower index first, because the collapsed result
        // depends on which entry for an ID comes first and which comes last.
        for (uint32_t a = 0; a < nodes; ++a)
            for (uint32_t b = a + 1; b < nodes; ++b)
            {
                const std::vector<RouteHop> path = oracle.Find(a, b, -1);
                // Hop t-1 ends at the inner PE from which hop t starts. That PE reaches b through
                // the output port of hop t, and a through the port where hop t-1 came in. An empty
                // path or a single hop has no inner PE and adds nothing.
                for (size_t t = 1; t < path.size(); ++t)
                {
                    Strings& list = expected[path[t - 1].ulFarPE];
                    list.push_back(std::to_string(100 + b) + ">" + std::to_string(path[t].ulOutPort));
                    list.push_back(std::to_string(100 + a) + ">" + std::to_string(path[t - 1].ulInPort));
                }
            }
        // Indexing the map creates an empty list for a switch that lies inside no path, so such a
        // switch is checked for having no entries.
        for (uint32_t s = 0; s < nodes; ++s)
            ASSERT_EQ(net.List(s, 0), Collapsed(expected[s])) << "graph " << graph << " switch " << s;
    }
}
