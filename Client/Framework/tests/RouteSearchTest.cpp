// The linear route search against the exhaustive search it replaces.
#include "RouteSearch.h"
#include "DfsOracle.h"
#include "FrameworkState.h"

#include <gtest/gtest.h>

namespace
{
RioConnection Conn(uint32_t peA, uint32_t portA, uint32_t peB, uint32_t portB)
{
    RioConnection c{};
    c.ulUsed = 1;
    c.ulPEA = peA;
    c.ulPortA = portA;
    c.ulPEB = peB;
    c.ulPortB = portB;
    return c;
}

// Runs one search and copies its hops, so that results of several searches can be compared. The
// search reports 1 even when there is no path, so an empty vector is the sign for that. The
// default skip of -1 leaves out no connection.
std::vector<RouteHop> Search(const std::vector<RioConnection>& conns, uint32_t from, uint32_t to,
                             int32_t skip = -1)
{
    EXPECT_EQ(TWFM_RT_FindOptimumRoute(conns.data(), static_cast<uint32_t>(conns.size()), from, to, skip, 0),
              1u);
    const RouteHop* path = nullptr;
    const uint32_t n = TWFM_RT_GetOptimumRoute(&path);
    return std::vector<RouteHop>(path, path + n);
}

// Lists the PEs a path visits: the near end of each hop, then the far end of the last. Three hops
// give four PEs, and an empty path gives none.
std::vector<uint32_t> NearPEs(const std::vector<RouteHop>& path)
{
    std::vector<uint32_t> pes;
    for (const RouteHop& h : path)
        pes.push_back(h.ulNearPE);
    if (!path.empty())
        pes.push_back(path.back().ulFarPE);
    return pes;
}
} // namespace

TEST(RouteSearchTest, ParallelLinksUseTheLowerConnection)
{
    TWFM_ResetModuleState();
    // host 0 - switch 1 = switch 2 - host 3, the switches joined twice (connections 2 and 1).
    const std::vector<RioConnection> conns = {Conn(0, 0, 1, 0), Conn(1, 5, 2, 6), Conn(1, 4, 2, 7),
                                              Conn(2, 1, 3, 0)};
    const std::vector<RouteHop> path = Search(conns, 0, 3);
    ASSERT_EQ(path.size(), 3u);
    // Both switch links give three hops. Connection 1 wins by its place in the list, although
    // connection 2 leaves by the lower port, 4.
    EXPECT_EQ(path[1].ulOutPort, 5u);
    EXPECT_EQ(path[1].ulInPort, 6u);
    // Skipping the start's only link leaves no path.
    EXPECT_TRUE(Search(conns, 0, 3, 0).empty());
    // Skipping the lower parallel link at the start takes the other one.
    EXPECT_EQ(Search(conns, 1, 2, 1).at(0).ulOutPort, 4u);
}

TEST(RouteSearchTest, SquareKeepsThePathThroughTheLowerFirstConnection)
{
    TWFM_ResetModuleState();
    // Switches 1, 2, 3, 4 in a square; host 0 on corner 1, host 5 on corner 3.
    const std::vector<RioConnection> conns = {Conn(0, 0, 1, 0), Conn(5, 0, 3, 0), Conn(1, 2, 4, 1),
                                              Conn(1, 1, 2, 2), Conn(2, 1, 3, 2), Conn(4, 2, 3, 1)};
    // Both ways round the square take four hops. At switch 1, connection 2 to switch 4 comes
    // before connection 3 to switch 2. Coming back, switch 3 meets connection 4 to switch 2 first,
    // so the two directions use different corners.
    EXPECT_EQ(NearPEs(Search(conns, 0, 5)), (std::vector<uint32_t>{0, 1, 4, 3, 5}));
    EXPECT_EQ(NearPEs(Search(conns, 5, 0)), (std::vector<uint32_t>{5, 3, 2, 1, 0}));
}

TEST(RouteSearchTest, NoPathToItselfOrToADisconnectedPE)
{
    TWFM_ResetModuleState();
    // Connection 1 loops from PE 1 back to itself and must not count as a path from 1 to 1. PE 7
    // appears in no connection at all.
    const std::vector<RioConnection> conns = {Conn(0, 0, 1, 0), Conn(1, 1, 1, 2)};
    EXPECT_TRUE(Search(conns, 1, 1).empty());
    EXPECT_TRUE(Search(conns, 0, 7).empty());
    EXPECT_TRUE(Search({}, 0, 1).empty());
}

TEST(RouteSearchTest, MatchesTheExhaustiveSearchOnRandomGraphs)
{
    TWFM_ResetModuleState();
    // The fixed seed repeats the same sequence of graphs on each run, so the graph number in a
    // failure message is enough to find the case again.
    std::mt19937 rng(20261218);
    for (int graph = 0; graph < 400; ++graph)
    {
        const uint32_t nodes = 2 + graph % 8;
        const std::vector<RioConnection> conns = RandomConnections(rng, nodes, 3 * nodes);
        CDfsOracle oracle(conns);
        for (uint32_t from = 0; from < nodes; ++from)
            for (uint32_t to = 0; to < nodes; ++to)
            {
                // The draw covers -1 up to the last index: with 5 connections, a remainder of 0 to
                // 5 becomes -1 to 4, where -1 skips nothing.
                const int32_t skip =
                    conns.empty() ? -1 : static_cast<int32_t>(rng() % (conns.size() + 1)) - 1;
                const std::vector<RouteHop> expected = oracle.Find(from, to, skip);
                const std::vector<RouteHop> found = Search(conns, from, to, skip);
                ASSERT_TRUE(SameHops(found.data(), static_cast<uint32_t>(found.size()), expected))
                    << "graph " << graph << " from " << from << " to " << to << " skip " << skip;
            }
    }
}
