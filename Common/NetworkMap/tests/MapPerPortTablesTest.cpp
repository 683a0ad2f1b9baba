// Which switches the map reader gives per-port routing tables when a PE does not say: the identities
// typed from the map file's documentation, against a document written by hand.
#include "MapTestSupport.h"
#include "NetworkMap.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct Identity
{
    uint16_t wDevice;
    uint16_t wVendor;
    bool bPerPort;
};

// The seven identities that default to per-port tables, and neighbours that do not.
const Identity kIdentities[] = {
    {0x0564, 0x000D, true},  {0x0568, 0x000D, true},  {0x0574, 0x000D, true},  {0x0576, 0x000D, true},
    {0x0577, 0x000D, true},  {0x0578, 0x000D, true},  {0x6352, 0x003B, true},  {0x0575, 0x000D, false},
    {0x0500, 0x000D, false}, {0x0579, 0x000D, false}, {0x000D, 0x0564, false}, {0x0564, 0x0038, false},
    {0x6352, 0x003C, false}, {0x0374, 0x0038, false},
};

std::string Document()
{
    std::string pes;
    for (const Identity& id : kIdentities)
        pes += "<PE><DeviceID>" + std::to_string(id.wDevice) + "</DeviceID><ManufID>" +
               std::to_string(id.wVendor) +
               "</ManufID><Type>S</Type><Symbol>sw</Symbol><NumLocalPorts>4</NumLocalPorts></PE>\n";
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<TarnwickMap "
           "Version=\"1.7\">\n<ActiveMap><PEList>\n" +
           pes +
           "</PEList><ConnectionList></ConnectionList><ViewList><View><ViewWidth>640</ViewWidth>"
           "<ViewHeight>480</ViewHeight><ViewName>Expanded "
           "View</ViewName><ViewDesc></ViewDesc><ViewID>-1</ViewID>"
           "<NodeList></NodeList><EdgeList></EdgeList></View></ViewList></ActiveMap>\n</TarnwickMap>\n";
}

class MapPerPortTablesTest : public MapTest
{
};
} // namespace

TEST_F(MapPerPortTablesTest, SevenIdentitiesDefaultToPerPortTables)
{
    CNetworkModel model;
    ASSERT_TRUE(CNetworkMap().ReadText(model, Document())) << m_prompt.LastText();
    ASSERT_EQ(model.ActivePEs.GetCount(), static_cast<int32_t>(std::size(kIdentities)));
    for (size_t i = 0; i < std::size(kIdentities); ++i)
        EXPECT_EQ(model.ActivePEs.GetAt(static_cast<int32_t>(i))->HasPerPortRoutingTables,
                  kIdentities[i].bPerPort)
            << std::hex << kIdentities[i].wVendor << "/" << kIdentities[i].wDevice;
}
