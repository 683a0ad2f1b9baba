// The packet generator against the simulated CPS1848 on loopback: packets composed in the model,
// injected through the switch's packet generation and capture registers, their effects and responses.
#include "IDT_Gen2_PacketGenDlgLogic.h"
#include "LaneTestSupport.h"
#include "RioHal.h"
#include "ScriptedFileChooser.h"

#include <fstream>

#include <gtest/gtest.h>

namespace
{
constexpr uint32_t kSource = 0x77; // an ID nobody has: only the route Send adds reaches it
constexpr uint32_t kDeviceControl = 0xF2000C;
constexpr uint32_t kPgcStart1 = 0x100110; // port 1
constexpr uint32_t kScratch = 0x10000;    // plain storage of an endpoint

class PacketGenTest : public LaneFixture
{
protected:
    bool connected = true;
    std::unique_ptr<CIDT_Gen2_PacketGenDlgLogic> gen;

    void SetUp() override
    {
        LaneFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(Discover());
        gen = std::make_unique<CIDT_Gen2_PacketGenDlgLogic>(Hal(), model, connected);
        gen->SetTarget(SwitchID());
        gen->startPort = 1; // ep1
        gen->endPort = 9;
        gen->useRoutingTables = true;
    }
    uint32_t EndpointID(const char* name)
    {
        return Fabric([&](CSimFabric& f) { return f.PE(*f.FindPE(name)).BaseID(false); });
    }
    uint32_t EndpointRegister(const char* name, uint32_t offset)
    {
        return Fabric([&](CSimFabric& f) { return f.PE(*f.FindPE(name)).Read(offset, 0); });
    }
    void Set(int32_t id, uint32_t value) { gen->Packet().Field(id).SetValue(value); }
    void Maintenance(uint32_t transaction, uint32_t dest, uint32_t offset)
    {
        gen->Packet().SetFormat(8, 0);
        Set(kFieldTransaction, transaction);
        Set(kFieldSize, 8);
        Set(kFieldDestId8, dest);
        Set(kFieldSrcId8, kSource);
        Set(kFieldSourceTid, 0x5A);
        Set(kFieldHopCount, 0);
        Set(kFieldRegAddress, offset);
    }
    uint8_t RouteOf(uint8_t table, uint16_t id)
    {
        uint8_t port = 0;
        uint32_t type = 0, special = 0;
        EXPECT_EQ(Hal().RouteGetEntry(0x0038, 0x0374, 0, 0xFF, 0, table, id, port, type, special), 0);
        return port;
    }
};
} // namespace

TEST_F(PacketGenTest, MaintenanceReadGetsItsResponseAndTheSwitchIsPutBack)
{
    const uint32_t ep1 = EndpointID("ep1");
    const uint8_t routeBefore = RouteOf(1, kSource);
    const uint32_t controlBefore = Register(kDeviceControl);
    Maintenance(0, ep1, 0x60); // Base Device ID CSR
    ASSERT_TRUE(gen->Send()) << prompt.LastText();
    EXPECT_TRUE(prompt.Texts().empty()) << prompt.LastText();

    // The response is in the editor and appended to the list after the sent packet.
    CRIOPacket& response = gen->Packet();
    EXPECT_EQ(response.GetFType(), 8u);
    EXPECT_EQ(response.Field(kFieldTransaction).GetValue(), 2u);
    EXPECT_EQ(response.GetDestID(), kSource);
    EXPECT_EQ(response.GetSourceID(), ep1);
    EXPECT_EQ(response.Field(kFieldTargetTid).GetValue(), 0x5Au);
    EXPECT_FALSE(response.GetAutoCrc());
    EXPECT_TRUE(response.FindField(kFieldCrc)->IsValueValid());
    std::vector<uint8_t> data;
    ASSERT_TRUE(response.GetData(data));
    ASSERT_EQ(data.size(), 8u);
    const uint32_t baseID = EndpointRegister("ep1", 0x60);
    EXPECT_EQ(data[0] << 24 | data[1] << 16 | data[2] << 8 | data[3], baseID);
    ASSERT_EQ(gen->Entries().size(), 2u);
    EXPECT_EQ(gen->EditedItem(), gen->Entries()[1].item);

    EXPECT_EQ(RouteOf(1, kSource), routeBefore);
    EXPECT_EQ(Register(kDeviceControl), controlBefore);
    EXPECT_EQ(Register(kPgcStart1) & (1u << 12), 0u);
}

TEST_F(PacketGenTest, MaintenanceWriteChangesTheTargetsRegister)
{
    const uint32_t ep2 = EndpointID("ep2");
    gen->startPort = 5;
    Maintenance(1, ep2, kScratch + 4); // wdptr 1: the second word of the double-word
    std::vector<uint8_t> data = {0, 0, 0, 0, 0xCA, 0xFE, 0xF0, 0x0D};
    gen->SetData(data);
    ASSERT_TRUE(gen->Send()) << prompt.LastText();
    EXPECT_EQ(EndpointRegister("ep2", kScratch + 4), 0xCAFEF00Du);
    EXPECT_EQ(gen->Packet().Field(kFieldTransaction).GetValue(), 3u); // the write response
}

TEST_F(PacketGenTest, NwriteThenNreadThroughTheEndpointsMemory)
{
    const uint32_t ep1 = EndpointID("ep1");
    CRIOPacket& p = gen->Packet();
    p.SetFormat(5, 0);
    Set(kFieldTransaction, 4);
    Set(kFieldSize, 11); // 8 bytes
    Set(kFieldDestId8, ep1);
    Set(kFieldSrcId8, kSource);
    const uint8_t address[9] = {0x00, 0x20, 0x01, 0x00};
    p.Field(kFieldAddress).SetValueBytes(address, sizeof address);
    gen->SetData({0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88});
    ASSERT_TRUE(gen->Send());
    // NWRITE has no response: nothing is captured, nothing is loaded.
    EXPECT_EQ(prompt.LastText(), "Timeout waiting for packet reception.");
    EXPECT_EQ(gen->Entries().size(), 1u);
    EXPECT_EQ(EndpointRegister("ep1", 0x12000), 0x11223344u);
    EXPECT_EQ(EndpointRegister("ep1", 0x12004), 0x55667788u);

    prompt.Clear();
    p.SetFormat(2, 0);
    Set(kFieldTransaction, 4);
    Set(kFieldSize, 11);
    Set(kFieldDestId8, ep1);
    Set(kFieldSrcId8, kSource);
    Set(kFieldSourceTid, 0x21);
    p.Field(kFieldAddress).SetValueBytes(address, sizeof address);
    gen->Add();
    ASSERT_TRUE(gen->Send()) << prompt.LastText();
    EXPECT_TRUE(prompt.Texts().empty()) << prompt.LastText();
    EXPECT_EQ(p.GetFType(), 13u);
    EXPECT_EQ(p.Field(kFieldTransaction).GetValue(), 8u);
    EXPECT_EQ(p.Field(kFieldTargetTid).GetValue(), 0x21u);
    std::vector<uint8_t> data;
    ASSERT_TRUE(p.GetData(data));
    EXPECT_EQ(data, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
}

TEST_F(PacketGenTest, ScenarioTwoGoesThroughTheTestPortAndRestoresTheStartPort)
{
    const uint32_t ep2 = EndpointID("ep2");
    const uint8_t routeBefore = RouteOf(1, static_cast<uint16_t>(ep2));
    gen->scenario = 2;
    gen->testPort = 5; // ep2
    Maintenance(0, ep2, 0x60);
    ASSERT_TRUE(gen->Send()) << prompt.LastText();
    EXPECT_EQ(gen->Packet().Field(kFieldTransaction).GetValue(), 2u);
    EXPECT_EQ(gen->Packet().GetSourceID(), ep2);
    EXPECT_EQ(Register(0xF40104) & (1u << 21), 0u);                 // start port's loop
    EXPECT_EQ(Register(0x100 + 0x5C + 0x20) & (1u << 23), 0u);      // start port's Port Control CSR
    EXPECT_EQ(RouteOf(1, static_cast<uint16_t>(ep2)), routeBefore); // the map's own route stays
}

TEST(PacketGenWords, ThirteenBytesAreFourWordsTheLastZeroFilled)
{
    const uint8_t raw[13] = {0x00, 0x08, 0x05, 0x77, 0x08, 0x00, 0x00, 0x00, 0x00, 0x60, 0x12, 0x34, 0x56};
    EXPECT_EQ(CIDT_Gen2_PacketGenDlgLogic::ImageWords(raw, sizeof raw),
              (std::vector<uint32_t>{0x00080577, 0x08000000, 0x00601234, 0x56000000}));
}

TEST_F(PacketGenTest, EachWordIsWrittenThenMarkedFirstOrLast)
{
    Maintenance(0, EndpointID("ep1"), 0x60);
    const uint8_t* image = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(gen->Packet().GetPacketImage(&image, &length));
    ASSERT_EQ(length, 12u);
    const std::vector<uint32_t> expected = CIDT_Gen2_PacketGenDlgLogic::ImageWords(image, length);
    Fabric([](CSimFabric& f) { return f.ClearTrace(), 0; });
    ASSERT_TRUE(gen->Send());
    std::vector<uint32_t> words, flags;
    for (const SimAccess& a : Fabric([](CSimFabric& f) { return f.Trace(); }))
    {
        if (a.bWrite && a.ulOffset == kPgcStart1 + 4)
            words.push_back(a.ulValue);
        if (a.bWrite && a.ulOffset == kPgcStart1 && (a.ulValue & 0x1000) && words.size() > flags.size())
            flags.push_back(a.ulValue & 0xC00);
    }
    EXPECT_EQ(words, expected);
    EXPECT_EQ(flags, (std::vector<uint32_t>{0x400, 0, 0x800}));
}

TEST_F(PacketGenTest, AFailurePartWayStillPutsTheSwitchBack)
{
    const uint8_t routeBefore = RouteOf(1, kSource);
    const uint32_t controlBefore = Register(kDeviceControl);
    Maintenance(0, EndpointID("ep1"), 0x60);
    Fabric([](CSimFabric& f) { return f.LoseWriteResponses(kPgcStart1 + 4, 1), 0; });
    EXPECT_FALSE(gen->Send());
    EXPECT_EQ(prompt.Texts().front().rfind("Unable to write packet data to packet generator.", 0), 0u);
    EXPECT_EQ(RouteOf(1, kSource), routeBefore);
    EXPECT_EQ(Register(kDeviceControl), controlBefore);
    EXPECT_EQ(Register(0x100190) & (1u << 13), 0u); // end port 9 no longer captures
}

TEST_F(PacketGenTest, ChecksBeforeSending)
{
    struct Case
    {
        int32_t start, end, test, scenario;
        bool connected;
        const char* text;
    };
    const Case cases[] = {
        {1, 9, 0, 1, false, "Not connected."},
        {-1, 9, 0, 1, true, "Start Port not selected."},
        {1, -1, 0, 1, true, "End Port not selected."},
        {1, 1, 0, 1, true, "Start Port and End Port must be different."},
        {1, 9, -1, 2, true, "Test Port not selected."},
        {1, 9, 9, 2, true, "Test Port must not be the same as Start Port or End Port."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        prompt.Clear();
        gen->startPort = c.start, gen->endPort = c.end, gen->testPort = c.test, gen->scenario = c.scenario;
        connected = c.connected;
        EXPECT_FALSE(gen->Send());
        EXPECT_EQ(prompt.LastText(), c.text);
    }
    EXPECT_TRUE(gen->Entries().empty());
}

TEST_F(PacketGenTest, PacketFileSavedAndOpenedAgain)
{
    CScriptedFileChooser chooser;
    Maintenance(0, 5, 0x60);
    gen->Add();
    Maintenance(1, 5, 0x64);
    gen->Add();
    const std::vector<std::string> texts = {gen->Entries()[0].text, gen->Entries()[1].text};

    // No selection: every entry, without asking.
    chooser.QueuePath(File("all.tpf"));
    ASSERT_TRUE(gen->Save({}));
    EXPECT_TRUE(prompt.Texts().empty());
    // A selection and No: only the selected one.
    chooser.QueuePath(File("one.tpf"));
    prompt.QueueAnswer(IDNO);
    ASSERT_TRUE(gen->Save({1}));

    prompt.Clear();
    gen->Clear();
    chooser.QueuePath(File("all.tpf"));
    ASSERT_TRUE(gen->Open());
    EXPECT_TRUE(prompt.Texts().empty()); // an empty list is filled without asking
    chooser.QueuePath(File("one.tpf"));
    prompt.QueueAnswer(IDYES); // append
    ASSERT_TRUE(gen->Open());
    ASSERT_EQ(gen->Entries().size(), 3u);
    EXPECT_EQ(gen->Entries()[0].text, texts[0]);
    EXPECT_EQ(gen->Entries()[1].text, texts[1]);
    EXPECT_EQ(gen->Entries()[2].text, texts[1]);
    // Item numbers stay unique.
    EXPECT_NE(gen->Entries()[1].item, gen->Entries()[2].item);

    // A damaged file is refused with its reason and the list stays.
    std::ofstream(File("bad.tpf")) << "Tarnwick Packet File\nV2.0\n00001D0F\n";
    chooser.QueuePath(File("bad.tpf"));
    prompt.Clear();
    EXPECT_FALSE(gen->Open());
    EXPECT_EQ(prompt.LastText(), "Invalid packet file format. [4]");
    chooser.QueuePath(File("missing.tpf"));
    EXPECT_FALSE(gen->Open());
    EXPECT_EQ(prompt.LastText().rfind("Unable to open packet file " + File("missing.tpf") + ", error ", 0),
              0u);
    EXPECT_EQ(gen->Entries().size(), 3u);

    // Edit loads an entry back into the packet.
    ASSERT_TRUE(gen->Edit(0));
    EXPECT_EQ(gen->EditedItem(), gen->Entries()[0].item);
    EXPECT_EQ(gen->Packet().Field(kFieldTransaction).GetValue(), 0u);
    EXPECT_EQ(gen->Packet().Field(kFieldRegAddress).GetValue(), 0x60u);
}
