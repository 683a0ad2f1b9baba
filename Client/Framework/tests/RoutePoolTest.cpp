// The route-list pool and the container's record operations.
#include "RoutePool.h"
#include "FrameworkState.h"
#include "NetworkContainer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// Checks the handle-based route lists drawn from one growing pool, and the PE and connection
// records that a network container hands out. The fixture resets the module state before and after
// its tests because the pool and the allocation hook live in the state behind TWFM_State(). That
// reset is what makes exact handle numbers such as 0 and 256 predictable. The container tests need
// no fixture, since they work on local records and vectors.
class RoutePoolTest : public ::testing::Test
{
protected:
    void SetUp() override { TWFM_ResetModuleState(); }
    void TearDown() override { TWFM_ResetModuleState(); }
};

namespace
{
RouteEntry Entry(uint16_t id, uint8_t port)
{
    return RouteEntry{id, port, eTWFM_RouteTypePort, 0};
}

// Plugged into pfnAllocRouteEntries to refuse every request, so a test can run the pool as if
// memory had run out.
RouteEntry* NoMemory(uint32_t)
{
    return nullptr;
}
} // namespace

TEST_F(RoutePoolTest, PoolGrowsBy256AndReusesTheFirstFreeList)
{
    // On a fresh pool the handles come out in index order, 0 to 255, which uses up the first
    // block. The next allocation has to grow the pool to 512 and returns 256.
    for (int32_t i = 0; i < 256; ++i)
        ASSERT_EQ(TWFM_RT_AllocRouteList(), i);
    EXPECT_EQ(TWFM_RT_GetPoolSize(), 256u);
    const RouteEntry kept = Entry(7, 2);
    ASSERT_EQ(TWFM_RT_AddRouteEntry(10, &kept), 1u);
    EXPECT_EQ(TWFM_RT_AllocRouteList(), 256);
    EXPECT_EQ(TWFM_RT_GetPoolSize(), 512u);
    EXPECT_EQ(TWFM_RT_GetRouteEntries(10)->wDestID, 7); // earlier handles survive the growth
    ASSERT_EQ(TWFM_RT_FreeRouteList(3), 1u);
    // Handle 3 is free again while 257 and above were never used. Getting 3 first and 257 next
    // shows that the lowest free index wins.
    EXPECT_EQ(TWFM_RT_AllocRouteList(), 3);
    EXPECT_EQ(TWFM_RT_AllocRouteList(), 257);
}

TEST_F(RoutePoolTest, SeventeenthEntryDoublesTheListKeepingOrder)
{
    const int32_t list = TWFM_RT_AllocRouteList();
    for (uint16_t i = 0; i < 17; ++i)
    {
        const RouteEntry entry = Entry(i, static_cast<uint8_t>(i % 4));
        ASSERT_EQ(TWFM_RT_AddRouteEntry(list, &entry), 1u);
    }
    EXPECT_EQ(TWFM_State().routePool[static_cast<size_t>(list)].list.ulCapacity, 32u);
    // The odd start value 99 shows that the first-entry call sets the position itself. The
    // next-entry call then depends on that position, so the pair must share one variable.
    uint32_t pos = 99, count = 0;
    std::vector<uint16_t> ids;
    for (RouteEntry* e = TWFM_RT_GetFirstRouteEntry(list, &pos); e; e = TWFM_RT_GetNextRouteEntry(list, &pos))
        ids.push_back(e->wDestID);
    EXPECT_EQ(ids.size(), 17u);
    for (uint16_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], i);
    ASSERT_EQ(TWFM_RT_GetRouteEntryCount(list, &count), 1u);
    EXPECT_EQ(count, 17u);
}

TEST_F(RoutePoolTest, EmptyListHasNoFirstEntry)
{
    const int32_t list = TWFM_RT_AllocRouteList();
    // The position is preset to 5 so that the reset to 0 is visible even though no entry is
    // returned.
    uint32_t pos = 5;
    EXPECT_EQ(TWFM_RT_GetFirstRouteEntry(list, &pos), nullptr);
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(TWFM_RT_GetRouteEntries(list), nullptr);
}

TEST_F(RoutePoolTest, HandlesOutsideThePoolAreRefusedEverywhere)
{
    // One allocation gives the pool its first block, so the upper handle tried is the pool size
    // itself, the first index past the end, and not just 0 in an empty pool.
    TWFM_RT_AllocRouteList();
    const RouteEntry entry = Entry(1, 1);
    for (int32_t handle : {-1, static_cast<int32_t>(TWFM_RT_GetPoolSize())})
    {
        // The 7s are markers: a refused handle must leave the caller's position and count as they
        // were, unlike an empty list, which sets the position to 0.
        uint32_t pos = 7, count = 7;
        EXPECT_EQ(TWFM_RT_AddRouteEntry(handle, &entry), 0u);
        EXPECT_EQ(TWFM_RT_FreeRouteList(handle), 0u);
        EXPECT_EQ(TWFM_RT_GetFirstRouteEntry(handle, &pos), nullptr);
        EXPECT_EQ(TWFM_RT_GetNextRouteEntry(handle, &pos), nullptr);
        EXPECT_EQ(TWFM_RT_GetRouteEntryCount(handle, &count), 0u);
        EXPECT_EQ(TWFM_RT_GetRouteEntries(handle), nullptr);
        EXPECT_EQ(pos, 7u);
        EXPECT_EQ(count, 7u);
    }
}

TEST_F(RoutePoolTest, ListWithoutMemoryIsNeverHandedOutTwice)
{
    TWFM_State().pfnAllocRouteEntries = &NoMemory;
    // A handle is still returned when no entry memory can be had. The list must count as taken all
    // the same, or the second call would return the same handle.
    const int32_t first = TWFM_RT_AllocRouteList();
    const int32_t second = TWFM_RT_AllocRouteList();
    EXPECT_NE(first, second);
    const RouteEntry entry = Entry(4, 1);
    EXPECT_EQ(TWFM_RT_AddRouteEntry(first, &entry), 0u); // growing needs memory too
    // Clearing the hook brings back normal allocation, and the list that started without memory
    // can then take its first entry.
    TWFM_State().pfnAllocRouteEntries = nullptr;
    ASSERT_EQ(TWFM_RT_AddRouteEntry(first, &entry), 1u);
    EXPECT_EQ(TWFM_RT_GetRouteEntries(first)->wDestID, 4);
    EXPECT_EQ(TWFM_RT_GetRouteEntries(second), nullptr);
}

TEST_F(RoutePoolTest, FreedListTakesNoEntries)
{
    const int32_t list = TWFM_RT_AllocRouteList();
    ASSERT_EQ(TWFM_RT_FreeRouteList(list), 1u);
    EXPECT_EQ(TWFM_RT_FreeRouteList(list), 1u); // freeing a free list is accepted
    const RouteEntry entry = Entry(1, 1);
    // Freeing a list twice succeeds, but adding to it is refused until the pool hands it out
    // again, so a stale handle inside the pool cannot gain entries.
    EXPECT_EQ(TWFM_RT_AddRouteEntry(list, &entry), 0u);
}

TEST_F(RoutePoolTest, FreeingPERoutesTwiceFreesNothingTwice)
{
    auto pe = std::make_unique<RioPE>();
    TWFM_InitPE(pe.get());
    pe->alRouteLists[0] = TWFM_RT_AllocRouteList();
    pe->alRouteLists[4] = TWFM_RT_AllocRouteList();
    // Mask 3 has two destination IDs and one port. Both inner arrays come from the module's own
    // allocators because TWFM_FreePERoutes releases them, while the mask array itself is on the
    // stack and must not be freed.
    RioMulticastMask masks[1] = {{3, 2, TWFM_AllocMaskDestIDs(2), 1, TWFM_AllocMaskPorts(1)}};
    pe->pMcastMasks = masks;
    pe->ulNumMcastMasks = 1;
    TWFM_FreePERoutes(pe.get(), 1);
    TWFM_FreePERoutes(pe.get(), 1); // a double free would fail under the address sanitizer
    // The first call leaves -1 in the slots and null in the mask, which is how the second call
    // finds nothing left to release. The mask ID is kept.
    EXPECT_EQ(pe->alRouteLists[0], -1);
    EXPECT_EQ(pe->alRouteLists[4], -1);
    EXPECT_EQ(masks[0].pulDestIDs, nullptr);
    EXPECT_EQ(masks[0].ulNumPorts, 0u);
    EXPECT_EQ(masks[0].ulMaskID, 3u);
    EXPECT_EQ(TWFM_RT_AllocRouteList(), 0); // both lists are free again
}

TEST_F(RoutePoolTest, RecordsStartAtTheirInitValues)
{
    auto pe = std::make_unique<RioPE>();
    // Filling the record with 0x5A first makes a field that TWFM_InitPE leaves out show up as
    // garbage instead of passing as zero.
    std::memset(pe.get(), 0x5A, sizeof *pe);
    TWFM_InitPE(pe.get());
    EXPECT_EQ(pe->ulNodeID, 0xFFFFFFFFu);
    EXPECT_EQ(pe->wDestID, 0xFFFF);
    EXPECT_EQ(pe->wOrigLongDestID, 0xFFFF);
    EXPECT_EQ(pe->ulType, TWFM_PE_UNKNOWN);
    EXPECT_EQ(pe->alRouteLists[255], -1);
    EXPECT_EQ(pe->aPorts[7].ulSpeedMHz, 0u);
    EXPECT_EQ(pe->pMcastMasks, nullptr);
    EXPECT_EQ(pe->szUniqueID[0], '\0');
    RioConnection conn;
    TWFM_InitConnection(&conn);
    EXPECT_EQ(conn.ulStatus, static_cast<uint32_t>(eTWFM_LinkDown));
    EXPECT_EQ(conn.ulUsed, 0u);
}

TEST(NetworkContainerTest, AllocLookupAndConnections)
{
    std::vector<RioPE> pes(2);
    std::vector<RioConnection> conns(2);
    // Both used counts start at 0 and both capacities are 2, so the third allocation of either
    // kind must return null.
    RioNetwork net{0, 0, 2, 2, pes.data(), conns.data()};
    EXPECT_EQ(AllocPE(&net), &pes[0]);
    EXPECT_EQ(AllocPE(&net), &pes[1]);
    EXPECT_EQ(AllocPE(&net), nullptr);
    EXPECT_EQ(GetPE(&net, 1), &pes[1]);
    EXPECT_EQ(GetPE(&net, 2), nullptr);
    RioConnection* unused = AllocConnection(&net);
    *unused = RioConnection{0, 0, 2, 5, 1, 3, 0, 0, "", 0}; // not used: never found
    RioConnection* c = AllocConnection(&net);
    *c = RioConnection{1, 0, 2, 5, 1, 3, 0, 0, "", 0};
    EXPECT_EQ(AllocConnection(&net), nullptr);
    // The link joins PE 5 port 2 to PE 3 port 1. It is found from either end, but swapping only
    // the ports, as in 3/2 to 5/1, must not match.
    EXPECT_EQ(FindConnection(&net, 3, 1, 5, 2), c);
    EXPECT_EQ(FindConnection(&net, 5, 2, 3, 1), c);
    EXPECT_EQ(FindConnection(&net, 3, 2, 5, 1), nullptr);
    uint32_t farPE = 0, farPort = 0;
    EXPECT_EQ(FindConnectionAtPort(&net, 3, 1, &farPE, &farPort), c);
    EXPECT_EQ(farPE, 5u);
    EXPECT_EQ(farPort, 2u);
    EXPECT_EQ(FindConnectionAtPort(&net, 3, 2, &farPE, &farPort), nullptr);
}

TEST(NetworkContainerTest, TypeFlags)
{
    struct Case
    {
        uint16_t vendor, device;
        bool sw, proc, mem, bridge;
        uint32_t type;
    };
    // The vendor values 0xFFFF and 0xFFFE override the flags, so the first row is only
    // TWFM_PE_NULL although switch and processor are set. Other vendors get the OR of their flags,
    // or 0 without any.
    const Case cases[] = {{0xFFFF, 0xFFFF, true, true, false, false, TWFM_PE_NULL},
                          {0xFFFE, 0xFFFE, true, false, false, false, TWFM_PE_UNKNOWN},
                          {0x0038, 0x0374, true, false, true, false, TWFM_PE_SWITCH | TWFM_PE_MEMORY},
                          {0x0038, 0x80AB, false, true, false, true, TWFM_PE_PROCESSOR | TWFM_PE_BRIDGE},
                          {0x0038, 0x0001, false, false, false, false, 0}};
    // One record serves all cases, so the type must be assigned afresh each time. If flags were
    // merely added, the switch bit of the third row would still be set in the fourth.
    RioPE pe;
    for (const Case& c : cases)
    {
        SetPETypeFlags(&pe, c.vendor, c.device, c.sw, c.proc, c.mem, c.bridge);
        EXPECT_EQ(pe.ulType, c.type) << c.vendor << "/" << c.device;
    }
    SetPEMulticastCaps(&pe, 1, 0, 1, 0, 8, 40, 1);
    EXPECT_EQ(pe.ulMcastCapsKnown, 1u);
    EXPECT_EQ(pe.ulMcastMaxMasks, 40u);
}
