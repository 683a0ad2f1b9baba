// The generator over a small map made by hand: order, commands, errors and the saves.
#include "InitScriptTestSupport.h"
#include "NetInitScriptGenDlgLogic.h"
#include "ScriptedFileChooser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// host (node 1) port 0 -- port 0 switch A (node 2); A port 1 -- endpoint E (node 3); A port 2 -- Null;
// host port 1 -- endpoint F (node 5), reached through no other port.
class ScriptGenerator : public MapTest
{
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        host = &Pe(CPEPrimitive::kProcessor, 1, 2, 0x006A, 0x0001, "Host");
        host->LongDestID = 1;
        a = &Pe(CPEPrimitive::kSwitch, 0xFF, 3, 0x0038, 0x0374, "CPS-16");
        a->UsesDestID = false;
        e = &Pe(CPEPrimitive::kProcessor, 2, 1, 0x1234, 0x0002, "Ep");
        e->LongDestID = 2;
        e->OrigShortDestID = 0xFF;
        Pe(CPEPrimitive::kNull, 0xFF, 1, 0, 0, "");
        Pe(CPEPrimitive::kProcessor, 4, 1, 0x1234, 0x0002, "Far");
        Connect(conns, 0, 0, 1, 0);
        Connect(conns, 1, 1, 2, 0);
        Connect(conns, 1, 2, 3, 0);
        Connect(conns, 0, 1, 4, 0);
        a->Ports[0].SpeedMHz = 3125;
        a->Ports[1].SpeedMHz = 2500;
        CRoutingTable* table = a->GetOrCreateRoutingTable(0);
        table->SetRoute(1, 0, 3, 0, false);
        table->SetRoute(2, 1, 3, 0, false);
        e->RegisterValues.AddOffsetValue(0x6C, 0x12345678, false);
        e->RegisterValues.AddOffsetValue(0x15C, 0x00600001, false);
    }
    CPEPrimitive& Pe(uint32_t type, uint16_t id, int32_t ports, uint16_t vendor, uint16_t device,
                     const char* name)
    {
        return AddNamedPE(pes, type, id, ports, vendor, device, name);
    }
    int32_t Item(const std::string& text, int32_t node) const
    {
        const auto& items = logic.Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].text == text && items[i].nodeId == node)
                return int32_t(i);
        ADD_FAILURE() << text;
        return -1;
    }
    void Start(int32_t mode, CPEPrimitive* pe = nullptr)
    {
        logic.SetParameters(mode, pe, &pes, &conns);
        logic.Start();
    }

    CPEList pes;
    CConnectionList conns;
    EndpointLibrary library;
    CNetInitScriptGenDlgLogic logic{library};
    CPEPrimitive* host = nullptr;
    CPEPrimitive* a = nullptr;
    CPEPrimitive* e = nullptr;
};
} // namespace

TEST_F(ScriptGenerator, TreeOfTheMap)
{
    Start(CNetInitScriptGenDlgLogic::kScript);
    std::vector<std::string> texts;
    for (const CScriptTreeItem& item : logic.Items())
        if (item.kind < CScriptTreeItem::kRegisterFile || item.kind > CScriptTreeItem::kRegister)
            texts.push_back(item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Node 1, Host", "DestID: Short=1 Long=1", "Registers",
                                               "Node 2, CPS-16", "Registers", "Routing Tables", "All Ports",
                                               "Port Settings", "Port 0, 3.125 Gbps", "Port 1, 2.500 Gbps",
                                               "Node 3, Ep", "DestID: Short=2h Long=2h", "Registers",
                                               "Node 5, Far", "DestID: Short=4h Long=FFFFh", "Registers"}));
    EXPECT_EQ(logic.Items()[size_t(Item("Tag Byte", 2))].offset, 0x6Cu);
    EXPECT_EQ(logic.Items()[size_t(Item("Port 1 Control CSR", 2))].offset, 0x17Cu);
    EXPECT_GE(Item("Mailbox", 2), 0);
    EXPECT_TRUE(logic.GetOptions().excludeReadOnly);
}

TEST_F(ScriptGenerator, ScriptOfTheMapFromTheHost)
{
    Start(CNetInitScriptGenDlgLogic::kScript);
    logic.SetChecked(Item("Registers", 2), false);
    logic.SetChecked(Item("Component Tag CSR", 2), true);
    logic.GetOptions().preInitialize = true;
    ASSERT_TRUE(logic.Generate("1"));
    EXPECT_EQ(logic.Order(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(logic.Errors(), "");
    EXPECT_FALSE(logic.ShowsErrors());
    EXPECT_EQ(
        logic.Script(),
        "SETDEST Vendor:6Ah Device:1h Dest:FFFFFFFFh Hop:0h ShortID:1h LongID:1h\r\n"
        "INITRT Vendor:38h Device:374h Dest:2h Hop:0h Table:FFh\r\n"
        "ROUTE Vendor:38h Device:374h Dest:2h Hop:0h Table:FFh Target:1h Port:0h Type:3h Special:0h\r\n"
        "ROUTE Vendor:38h Device:374h Dest:2h Hop:0h Table:FFh Target:2h Port:1h Type:3h Special:0h\r\n"
        "SPEED Vendor:38h Device:374h Dest:2h Hop:0h Port:1h Speed:9C4h\r\n"
        "ROUTE Vendor:38h Device:374h Dest:2h Hop:0h Table:FFh Target:FFh Port:1h Type:3h Special:0h\r\n"
        "SETDEST Vendor:1234h Device:2h Dest:FFh Hop:1h ShortID:2h LongID:2h\r\n"
        "MAINTW Vendor:1234h Device:2h Dest:2h Hop:1h Offset:6Ch Value:12345678h\r\n");
}

TEST_F(ScriptGenerator, CommentsAndErrors)
{
    Start(CNetInitScriptGenDlgLogic::kScript);
    logic.GetOptions().includeComments = true;
    a->RemoveRoutingTable(0);
    ASSERT_TRUE(logic.Generate("1"));
    const std::string& errors = logic.Errors();
    EXPECT_NE(errors.find("No routing table entries available for Node 2.\r\n"), std::string::npos);
    EXPECT_NE(errors.find("Unable to initialize Node 3:  Unable to find a valid route to the PE."),
              std::string::npos);
    EXPECT_TRUE(logic.ShowsErrors());
    EXPECT_EQ(errors.substr(errors.size() - 11), "3 errors.\r\n");
    EXPECT_NE(logic.Script().find("# Set destination ID\r\nSETDEST Vendor:6Ah"), std::string::npos);

    // Restore the table: now only the registers with no uploaded value are errors, the memory-space one
    // never.
    CRoutingTable* table = a->GetOrCreateRoutingTable(0);
    table->SetRoute(1, 0, 3, 0, false);
    table->SetRoute(2, 1, 3, 0, false);
    ASSERT_TRUE(logic.Generate("1"));
    EXPECT_NE(
        logic.Errors().find("Unable to initialize register 'Port 0 Error and Status CSR': No value has been "
                            "uploaded for this register.\r\n"),
        std::string::npos);
    EXPECT_EQ(logic.Errors().find("Mailbox"), std::string::npos);
    EXPECT_NE(logic.Script().find("# Initialize Port 0 routing table\r\nROUTE"), std::string::npos);
    EXPECT_NE(logic.Script().find("# Add routes for original (power-up) destID\r\nROUTE"), std::string::npos);
}

TEST_F(ScriptGenerator, HostNumberAndType)
{
    Start(CNetInitScriptGenDlgLogic::kScript);
    for (const char* text : {"0", "6", "x", ""})
    {
        m_prompt.Clear();
        EXPECT_FALSE(logic.Generate(text)) << text;
        EXPECT_EQ(m_prompt.LastText(), "Please enter a valid host node number.") << text;
    }
    EXPECT_FALSE(logic.Generate("2"));
    EXPECT_EQ(m_prompt.LastText(), "The Host PE must be an endpoint.  Please select an endpoint.\n");
}

TEST_F(ScriptGenerator, OrderWalksSwitchesDepthFirstFromHostPortZero)
{
    // A second switch B on A's port 1 with an endpoint behind it; E moves to A's port 2.
    conns.RemoveAll();
    CPEPrimitive& b = Pe(CPEPrimitive::kSwitch, 0xFF, 2, 0x0038, 0x0374, "B");
    CPEPrimitive& behind = Pe(CPEPrimitive::kProcessor, 6, 1, 0x1234, 0x0002, "Behind");
    Connect(conns, 0, 0, 1, 0);
    Connect(conns, 1, 1, b.GetID(), 0);
    Connect(conns, b.GetID(), 1, behind.GetID(), 0);
    Connect(conns, 1, 2, 2, 0);
    Connect(conns, 0, 1, 4, 0);
    Start(CNetInitScriptGenDlgLogic::kScript);
    ASSERT_TRUE(logic.Generate("1"));
    EXPECT_EQ(logic.Order(), (std::vector<int32_t>{0, 1, b.GetID(), behind.GetID(), 2}));
}

TEST_F(ScriptGenerator, RegisterValuesOfOnePeInEachFormat)
{
    Start(CNetInitScriptGenDlgLogic::kRegisterValues, e);
    EXPECT_FALSE(logic.GetOptions().excludeReadOnly);
    logic.SetChecked(0, false);
    logic.SetChecked(Item("Component Tag CSR", 2), true);
    logic.SetChecked(Item("Port 0 Control CSR", 2), true);
    CScriptedFileChooser chooser;
    const struct
    {
        const char* name;
        const char* text;
    } kCases[] = {{"values.txt", "W 6C 12345678\r\nW 15C 600001\r\n"},
                  {"values.CSV", "00006C,12345678\r\n00015C,00600001\r\n"},
                  {"values.sre", "S3090000006C1234567876\r\nS3090000015C0060000138\r\n"}};
    for (const auto& c : kCases)
    {
        chooser.QueuePath(TempPath(c.name));
        ASSERT_TRUE(logic.SaveRegisterValues()) << m_prompt.LastText();
        EXPECT_EQ(ReadText(TempPath(c.name)), c.text) << c.name;
    }
    for (const char* name : {"values.tws", "values"})
    {
        chooser.QueuePath(TempPath(name));
        EXPECT_FALSE(logic.SaveRegisterValues());
        EXPECT_EQ(m_prompt.LastText(), "Invalid file extension.");
        EXPECT_FALSE(std::filesystem::exists(TempPath(name)));
    }
    logic.SetChecked(Item("Port 1 Control CSR", 2), true); // no value uploaded
    chooser.QueuePath(TempPath("refused.txt"));
    EXPECT_FALSE(logic.SaveRegisterValues());
    EXPECT_EQ(m_prompt.LastText(), "Register values cannot be saved.  Correct errors and try again.");
    EXPECT_EQ(logic.Errors().substr(logic.Errors().size() - 11), "1 errors.\r\n");
}
