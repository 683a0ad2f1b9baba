// The model and the framework's records, both ways, from records written by hand.
#include "NetworkConversion.h"
#include "ConnectionList.h"
#include "NetworkContainer.h"
#include "PEList.h"
#include "RoutePool.h"

#include <gtest/gtest.h>

#include <cstring>

// Converts hand-filled framework records to model objects and back, checking both the copied
// fields and the values that get adjusted on the way. Out-of-range port types, route types and
// link statuses are replaced by fallbacks, type flags are masked, and overlong text is cut. The
// first test reuses one record for an ordinary switch and then for the host, so its route lists
// are freed in between.
TEST(NetworkConversion, RecordBecomesPEWithPortsTablesAndMulticast)
{
    RioPE r{};
    TWFM_InitPE(&r);
    r.ulUsed = 1;
    r.ulNodeID = 3;
    r.wDeviceID = 0x0374;
    r.wVendorID = 0x0038;
    r.ulType = TWFM_PE_SWITCH;
    r.ulNumPorts = 4;
    r.ucDefaultPort = 2;
    r.ulPerPortRouting = 1;
    std::strcpy(r.szComment, "line one\nline two");
    std::strcpy(r.szUniqueID, "80ab380037438");
    // By the checks below, the 4 and 2 are the initial and current widths, 7 is a port type out of
    // range, and 3125 is the speed in MHz.
    r.aPorts[1] = RioPort{1, 4, 2, 0, 0xFF, 0, 7, 3125};
    // A route list with two entries on port 1, an empty one on port 2.
    r.alRouteLists[1] = TWFM_RT_AllocRouteList();
    // The second entry carries route type 9 on purpose, to be limited to 5.
    const RouteEntry a{0x05, 3, eTWFM_RouteTypePort, 0}, b{0x06, 0, 9, 0};
    TWFM_RT_AddRouteEntry(r.alRouteLists[1], &a);
    TWFM_RT_AddRouteEntry(r.alRouteLists[1], &b);
    r.alRouteLists[2] = TWFM_RT_AllocRouteList();
    r.ulMcastCapsKnown = 1;
    r.ulMcastSupported = 1;
    r.ulMcastMaxMasks = 8;
    uint32_t ids[] = {0x40, 0x41};
    uint32_t ports[] = {1, 3};
    RioMulticastMask mask{7, 2, ids, 2, ports};
    r.ulNumMcastMasks = 1;
    r.pMcastMasks = &mask;

    // Describes the current connection; its address is expected on the host's PE, which the second
    // conversion produces.
    CPEPrimitive connected;
    connected.ServerAddress = 0x7F000001;
    connected.ConnectionType = 1;
    const auto pe = CNetworkConversion::FromRecord(r, &connected);
    EXPECT_EQ(pe->GetID(), 3);
    EXPECT_FALSE(pe->IsProbeHost) << "only record 0 is the host";
    EXPECT_EQ(pe->Comment, "line one\r\nline two");
    EXPECT_TRUE(pe->IsSwitch());
    EXPECT_EQ(pe->GetDefaultPort(), 2);
    EXPECT_EQ(pe->Ports[1].InitialWidth, 4);
    EXPECT_EQ(pe->Ports[1].CurrentWidth, 2);
    EXPECT_EQ(pe->Ports[1].PortType, 0) << "a port type above 2 becomes 0";
    EXPECT_EQ(pe->Ports[1].SpeedMHz, 3125u);
    const CRoutingTable* table = pe->GetRoutingTable(1);
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->IsModified());
    uint8_t port = 0;
    EXPECT_GE(table->FindRoute(0x05, &port), 0);
    EXPECT_EQ(port, 3);
    int32_t type = 0;
    uint16_t id = 0;
    ASSERT_TRUE(table->GetRoute(1, &id, &port, &type));
    EXPECT_EQ(type, 5) << "route types are kept within 0 to 5";
    EXPECT_EQ(pe->GetRoutingTable(2), nullptr) << "an empty list gives no table";
    EXPECT_EQ(pe->Multicast.MaxMasks, 8);
    const CMulticastMask* m = pe->Multicast.GetMask(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->MaskID, 7);
    EXPECT_EQ(m->DestIDs, (std::vector<int32_t>{0x40, 0x41}));
    EXPECT_EQ(m->Ports, (std::vector<int32_t>{1, 3}));
    // The mask and its arrays live on the stack, so they are detached before the framework frees
    // what the record owns.
    r.pMcastMasks = nullptr;
    r.ulNumMcastMasks = 0;
    TWFM_FreePERoutes(&r, 1);

    // Node ID 0 makes the same record the host, and clearing the used mark must give a deleted PE.
    r.ulNodeID = 0;
    r.ulUsed = 0;
    const auto host = CNetworkConversion::FromRecord(r, &connected);
    EXPECT_TRUE(host->IsProbeHost && host->IsConnected);
    EXPECT_EQ(host->ServerAddress, 0x7F000001u);
    EXPECT_TRUE(host->IsDeleted());
}

TEST(NetworkConversion, PEAndConnectionBecomeRecords)
{
    CPEPrimitive pe;
    pe.SetID(4);
    // 0xC2 is 1100 0010 in binary; keeping the low six bits leaves 0x02.
    pe.TypeFlags = 0xC2; // bits above the framework's six are not passed
    pe.UniqueID = std::string(300, 'u');
    pe.NumLocalPorts = 8;
    pe.UsesDestID = true;
    pe.ShortDestID = 0x12;
    RioPE r{};
    TWFM_InitPE(&r);
    CNetworkConversion::ToRecord(pe, r);
    EXPECT_EQ(r.ulUsed, 1u);
    EXPECT_EQ(r.ulNodeID, 4u);
    EXPECT_EQ(r.ulType, 0x02u);
    EXPECT_EQ(r.wDestID, 0x12);
    // The 300 characters are cut to leave room for the terminating zero.
    EXPECT_EQ(std::strlen(r.szUniqueID), TWFM_PE_UNIQUE_ID_SIZE - 1);

    CConnectionPrimitive c;
    c.SetID(2);
    c.PE1 = 0, c.PE1Port = 1, c.PE2 = 4, c.PE2Port = 7;
    // The same six-bit mask applies to a connection's end types: 0x48 becomes 0x08.
    c.PE1Type = 0x48;
    RioConnection rc{};
    CNetworkConversion::ToRecord(c, rc);
    EXPECT_EQ(rc.ulPEB, 4u);
    EXPECT_EQ(rc.ulPortB, 7u);
    EXPECT_EQ(rc.ulTypeA, 0x08u);

    rc.ulStatus = eTWFM_LinkIntermittent;
    EXPECT_EQ(CNetworkConversion::FromRecord(rc, 2)->StatusText, "Intermittent");
    // A status outside the known values reads as "Up" instead of failing the conversion.
    rc.ulStatus = 9;
    EXPECT_EQ(CNetworkConversion::FromRecord(rc, 2)->StatusText, "Up");
    rc.ulStatus = eTWFM_LinkDown;
    EXPECT_EQ(CNetworkConversion::FromRecord(rc, 2)->Status, CConnectionPrimitive::kDown);
}
