// The network browser's tree (lazy), the register search as a table, the find dialog's history, and the
// bulk transfers against the simulated fabric.
#include "BrowserTransfer.h"
#include "FindRegisterLogic.h"
#include "NetBrowserModel.h"
#include "NumberNotation.h"
#include "PEList.h"
#include "RioHal.h"
#include "RoutingTable.h"
#include "SimulatedFabric.h"
#include "TestLibrary.h"

#include <gtest/gtest.h>

namespace
{
// Drives the browser's tree, search and transfers over a list of five PEs, of which only the host,
// switch and endpoint are identified. The model makes its nodes on demand: Refresh takes in the
// list, and Fill must run on a node before its children can be used, so the tests walk down from
// Root level by level and start again after each Refresh. Transfers move register values between
// the stored PE and the simulated device, and the tests look at both ends. Questions they raise
// are answered from a queue that has to be loaded before the call.
class NetBrowserTest : public SimulatedFabric
{
protected:
    void SetUp() override
    {
        SimulatedFabric::SetUp();
        ListPEs(list, {"Host", "Switch", "Endpoint"});
        // A null and an unknown PE join the list so that the tests can show the tree leaves them
        // out.
        auto null = std::make_unique<CPEPrimitive>();
        null->TypeFlags = CPEPrimitive::kNull;
        null->SetID(3);
        list.Append(std::move(null));
        auto unknown = std::make_unique<CPEPrimitive>();
        unknown->TypeFlags = CPEPrimitive::kUnknown;
        unknown->SetID(4);
        list.Append(std::move(unknown));
        model.Refresh(&list);
    }
    // Fills the node before listing it, so calling this also makes the node's children available
    // to the lines that follow.
    std::vector<std::string> Texts(BrowserNode& node)
    {
        model.Fill(node);
        std::vector<std::string> out;
        for (auto& child : node.children)
            out.push_back(child->text);
        return out;
    }

    // The library and the list are declared before the model, so they are built first and
    // destroyed after it; the model is constructed with the one and given the address of the other
    // in SetUp.
    CTestLibrary library;
    CPEList list;
    CNetBrowserModel model{library};
};
} // namespace

TEST_F(NetBrowserTest, IdentifiedPEsOnlyWithTheirImagesAndLazyChildren)
{
    EXPECT_EQ(Texts(model.Root()),
              (std::vector<std::string>{"Node 1 Host", "Node 2 Switch", "Node 3 Endpoint"}));
    EXPECT_EQ(model.Root().children[0]->image, 0);
    EXPECT_EQ(model.Root().children[1]->image, 4);
    EXPECT_EQ(model.Root().children[2]->image, 1);
    EXPECT_EQ(library.requests, 0); // nothing below the PEs is made until asked
    BrowserNode& sw = *model.Root().children[1];
    EXPECT_EQ(Texts(sw), (std::vector<std::string>{"Registers", "Routing Tables", "Multicast"}));
    EXPECT_EQ(Texts(*sw.children[0]),
              (std::vector<std::string>{"Command and Status Registers", "Port Registers", "Memory",
                                        "Byte Registers"}));
    BrowserNode& ports = *sw.children[0]->children[1];
    EXPECT_EQ(Texts(ports), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(Texts(*ports.children[1]),
              (std::vector<std::string>{"Port 1 Control CSR", "Port 1 Error and Status CSR"}));
    EXPECT_EQ(ports.children[1]->children[0]->offset, 0x17Cu);
    // One command and status register, two ports with two registers each, one memory and one byte
    // register make 7. Folders this test has not opened itself are counted too.
    EXPECT_EQ(model.RegistersUnder(sw).size(), 1u + 4u + 1u + 1u);
    EXPECT_EQ(Texts(*model.Root().children[2]), std::vector<std::string>{"Registers"});
}

TEST_F(NetBrowserTest, RoutingTablesShowAllPortsOrOnePerPort)
{
    CPEPrimitive& sw = *list.GetAt(1);
    sw.UseLongIDs = true;
    sw.GetOrCreateRoutingTable(0)->SetRoute(5, 3, CRouteEntry::kPortRoute, 0, false);
    // In base 2 with long IDs, destination 5 is shown as 16 digits in groups of four, followed by
    // its port.
    SetDefaultBase(2);
    model.Refresh(&list);
    model.Fill(*model.Root().children[1]);
    BrowserNode& folder = *model.Root().children[1]->children[1];
    EXPECT_EQ(Texts(folder), std::vector<std::string>{"All Ports"});
    EXPECT_EQ(Texts(*folder.children[0]), std::vector<std::string>{"  0000 0000 0000 0101 b >> 3"});
    // The default port is listed ahead of the routes, with a question mark in place of a
    // destination ID.
    sw.SetDefaultPort(7);
    model.Refresh(&list);
    model.Fill(*model.Root().children[1]);
    model.Fill(*model.Root().children[1]->children[1]);
    EXPECT_EQ(Texts(*model.Root().children[1]->children[1]->children[0]).front(), "  ? >> 7");
    SetDefaultBase(16);

    sw.HasPerPortRoutingTables = true;
    // With a table per port the folder gets one child per port, but stops at 256 however large the
    // count is.
    sw.NumLocalPorts = 100000; // a broken count is bounded
    model.Refresh(&list);
    model.Fill(*model.Root().children[1]);
    EXPECT_EQ(Texts(*model.Root().children[1]->children[1]).size(), 256u);
}

TEST_F(NetBrowserTest, TheSearchFindsWrapsAndReports)
{
    struct Case
    {
        const char* text;
        bool names, titles, offsets, bitfields, matchCase, regex;
        const char* found; // text of the item found, "" for none
        const char* status;
    };
    // Matching ignores case unless matchCase is set, so "component tag" finds the CSR only in the
    // first row. Offsets match as hex text. A bit field match returns the register holding the
    // field, and a title match covers the folder path: "port registers 1" leads to the first
    // register below port 1. A bad pattern finds nothing and leaves the regex error as the status.
    // With no place to search or no text, the status says which is lacking.
    const Case cases[] = {
        {"component tag", true, false, false, false, false, false, "Component Tag CSR", "Found."},
        {"component tag", true, false, false, false, true, false, "", "Not found."},
        {"17C", false, false, true, false, false, false, "Port 1 Control CSR", "Found."},
        {"Lockout", false, false, false, true, false, false, "Port 0 Control CSR", "Found."},
        {"port registers 1", false, true, false, false, false, false, "Port 1 Control CSR", "Found."},
        {"^Port \\d Error", true, false, false, false, false, true, "Port 0 Error and Status CSR", "Found."},
        {"(unclosed", true, false, false, false, false, true, "", "A closing parenthesis was expected"},
        {"\xC3\xA9t\xC3\xA9", true, false, false, false, false, false, "", "Not found."}, // beyond 7 bits
        {"nothing like it", true, true, true, true, false, false, "", "Not found."},
        {"x", false, false, false, false, false, false, "", "Nothing to search."},
        {"", true, false, false, false, false, false, "", "No search string provided."},
    };
    for (const Case& c : cases)
    {
        CNetBrowserModel::SearchOptions options{c.text,      c.names,     c.titles, c.offsets,
                                                c.bitfields, c.matchCase, c.regex};
        std::string status;
        // A null start node makes each row search from the top, independent of the row before it.
        BrowserNode* found = model.Search(options, nullptr, status);
        EXPECT_EQ(status, c.status) << c.text;
        EXPECT_EQ(found ? found->text : "", c.found) << c.text;
    }
    // From the last match the search wraps to the first one.
    CNetBrowserModel::SearchOptions options{"Component Tag CSR", true, false, false, false, false, false};
    std::string status;
    BrowserNode* first = model.Search(options, nullptr, status);
    BrowserNode* second = model.Search(options, first, status);
    BrowserNode* third = model.Search(options, second, status);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->peId, 0);
    EXPECT_EQ(second->peId, 1);
    EXPECT_EQ(third->peId, 2);
    // Each search starts after the node it is given, so the three matches come from PEs 0, 1 and
    // 2. The fourth must return the very same node as the first, which also means that searching
    // does not rebuild the tree.
    EXPECT_EQ(model.Search(options, third, status), first);
}

TEST_F(NetBrowserTest, TheEleventhSearchTextPushesTheOldestOut)
{
    CFindRegisterLogic find;
    for (int i = 0; i < 11; ++i)
        find.FindNext("text " + std::to_string(i), &model, nullptr);
    // After the loop the history runs from "text 10" down to "text 1", as "text 0" was pushed out.
    // Searching "text 5" again moves it to the front; if it were added as a duplicate, "text 1"
    // would drop out and "text 2" would be last.
    find.FindNext("text 5", &model, nullptr);
    ASSERT_EQ(find.History().size(), 10u);
    EXPECT_EQ(find.History().front(), "text 5");
    EXPECT_EQ(find.History().back(), "text 1");
    EXPECT_EQ(find.FindNext("", &model, nullptr), nullptr);
    EXPECT_EQ(find.Status(), "Enter a search string.");
    EXPECT_EQ(find.FindNext("x", nullptr, nullptr), nullptr);
    EXPECT_EQ(find.Status(), "Internal error. [1]");

    // A second object gets the same history from Load without an explicit save by the first, so
    // the searches themselves store it.
    CFindRegisterLogic again;
    again.Load();
    EXPECT_EQ(again.History(), find.History());
}

TEST_F(NetBrowserTest, ADownloadAsksBeforeWritingRegistersNeverUploaded)
{
    Fabric(
        [](CSimFabric& f)
        {
            f.PE(1).Write(0x6C, 0x77, 0);
            f.PE(1).Write(0x15C, 0x01, 0);
            return 0;
        });
    CPEPrimitive& sw = *list.GetAt(1);
    // Hop count 0 makes the first switch on the path answer the maintenance request itself, so the
    // destination ID is not used for routing.
    const PEAddress address{0xFF, 0};
    std::vector<CBrowserTransfer::Item> items = {{nullptr, 0x6C}, {nullptr, 0x15C}};
    ASSERT_TRUE(CBrowserTransfer(*CRioHal::GetInstance()).Upload(sw, address, {items[0]}));
    EXPECT_EQ(sw.RegisterValues.FindByOffset(0x6C)->Value, 0x77u);
    // The stored value now differs from the device's 77h, so the download's write can be told from
    // no write. Register 15Ch has no stored value, since only the first item was uploaded.
    sw.RegisterValues.FindByOffset(0x6C)->Value = 0x88;

    // Answering No leaves out just the register without a value; the other is still written and
    // the download succeeds.
    prompt.QueueAnswer(IDNO);
    ASSERT_TRUE(CBrowserTransfer(*CRioHal::GetInstance()).Download(sw, address, items));
    EXPECT_EQ(prompt.LastText(), "1 of these registers were never uploaded.  Write 0 to them?");
    EXPECT_EQ(DeviceRegister(1, 0x6C), 0x88u);
    EXPECT_EQ(DeviceRegister(1, 0x15C), 0x01u); // kept
    EXPECT_FALSE(CBrowserTransfer(*CRioHal::GetInstance()).Upload(sw, address, {}));
    EXPECT_EQ(prompt.LastText(), "Nothing to upload.");

    std::vector<CBrowserTransfer::Item> many(51, CBrowserTransfer::Item{nullptr, 0x6C});
    // Here No declines the whole upload, so the call fails, unlike the download above.
    prompt.QueueAnswer(IDNO);
    EXPECT_FALSE(CBrowserTransfer(*CRioHal::GetInstance()).Upload(sw, address, many));
    EXPECT_EQ(prompt.LastText(), "Upload 51 registers?");
}

TEST_F(NetBrowserTest, TheMulticastFolderShowsCapabilitiesAndMasks)
{
    CPEPrimitive& sw = *list.GetAt(1);
    model.Refresh(&list);
    model.Fill(*model.Root().children[1]);
    BrowserNode& multicast = *model.Root().children[1]->children[2];
    EXPECT_EQ(Texts(multicast), std::vector<std::string>{"Capabilities"});
    EXPECT_EQ(Texts(*multicast.children[0]), std::vector<std::string>{"Unknown"});

    sw.Multicast.SetCaps(true, true, false, true, 4, 8, false);
    // The mask number 2 is what the tree shows, while the value returned is the handle for adding
    // ports and destinations.
    int mask = sw.Multicast.AddMask(2);
    sw.Multicast.AddMaskPort(mask, 5);
    sw.Multicast.AddMaskDestID(mask, 33);
    model.Refresh(&list);
    model.Fill(*model.Root().children[1]);
    BrowserNode& again = *model.Root().children[1]->children[2];
    EXPECT_EQ(Texts(again), (std::vector<std::string>{"Capabilities", "Mask 2"}));
    EXPECT_EQ(
        Texts(*again.children[0]),
        (std::vector<std::string>{"Simple Association supported", "Block Association NOT supported",
                                  "Per-port Association supported", "4 associations per mask", "8 masks"}));
    // The mask's two branches, ports first and destinations second, are there without a Fill of
    // the mask node: filling the multicast folder made them along with it.
    EXPECT_EQ(Texts(*again.children[1]->children[0]), std::vector<std::string>{"Port 5"});
    EXPECT_EQ(Texts(*again.children[1]->children[1]), std::vector<std::string>{"Dest 33"});
}

TEST_F(NetBrowserTest, TheMulticastDialogOpensOnlyForPerPortAssociation)
{
    // A new PE has no capabilities stored, which is reported differently from capabilities that
    // are known and say multicast is unsupported.
    CPEPrimitive sw;
    EXPECT_EQ(CNetBrowserModel::MulticastRefusal(sw),
              "There is no multicast support information stored for the PE that you have selected.\n\nPlease "
              "connect and try again.\n");
    sw.Multicast.SetCaps(false, false, false, false, 0, 0, false);
    EXPECT_EQ(CNetBrowserModel::MulticastRefusal(sw), "This switch does not support multicast.");
    sw.Multicast.SetCaps(true, true, false, false, 4, 8, false);
    EXPECT_EQ(CNetBrowserModel::MulticastRefusal(sw),
              "Simple Association Multipath model is currently not supported.\n");
    sw.Multicast.SetCaps(true, false, true, false, 4, 8, false);
    EXPECT_EQ(CNetBrowserModel::MulticastRefusal(sw),
              "Block Association Multipath model is currently not supported.\n");
    // An empty text means the dialog may open. Per-port association is enough, even when the
    // simple and block kinds are supported as well.
    sw.Multicast.SetCaps(true, true, true, true, 4, 8, false);
    EXPECT_EQ(CNetBrowserModel::MulticastRefusal(sw), "");
}

TEST_F(NetBrowserTest, MulticastCapabilitiesAreReadFromTheSwitch)
{
    CPEPrimitive& sw = *list.GetAt(1);
    ASSERT_TRUE(CBrowserTransfer(*CRioHal::GetInstance()).ReadMulticastCaps(sw, PEAddress{0xFF, 0}))
        << prompt.LastText();
    EXPECT_TRUE(sw.Multicast.CapsKnown);
    model.Refresh(&list);
    model.Fill(*model.Root().children[1]);
    BrowserNode& multicast = *model.Root().children[1]->children[2];
    ASSERT_EQ(Texts(multicast).front(), "Capabilities");
    std::vector<std::string> caps = Texts(*multicast.children[0]);
    ASSERT_FALSE(caps.empty());
    // Only the change from "Unknown" is checked here, not the values the switch reports.
    EXPECT_NE(caps.front(), "Unknown");
    EXPECT_FALSE(CBrowserTransfer(*CRioHal::GetInstance()).ReadMulticastCaps(sw, PEAddress{0x77, 1}));
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the error text after it open.
    EXPECT_EQ(prompt.LastText().rfind("Unable to retrieve multicast support information from the PE.  The "
                                      "following\nerror was reported:\n\n",
                                      0),
              0u);
}
