// A switch's EEPROM image made from the map end to end: the generator's commands replayed on the
// recording target, turned into a Veskor image, saved, written through the switch's I2C master and read
// back, and loaded by the simulated switch as it leaves reset.
#include "DiscoveryEngine.h"
#include "EepromAccess.h"
#include "EepromCommands.h"
#include "EepromDialogs.h"
#include "EepromPlugins.h"
#include "FabricTestSupport.h"
#include "NetInitScriptGenDlgLogic.h"
#include "PEAddress.h"
#include "RioHal.h"
#include "RouteResolver.h"
#include "SRecord.h"
#include "ScriptedFileChooser.h"
#include "SimTsi57xSwitch.h"
#include "TestLibrary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{
constexpr const char* kFabric = "pe host device=0x80AB vendor=0x0038 ports=1 host reg.60=0x00010001\n"
                                "pe sw device=0x0574 vendor=0x000D ports=8 switch\n"
                                "pe ep device=0x0001 vendor=0x006A ports=1\n"
                                "link host:0 sw:0\n"
                                "link sw:1 ep:0\n";

class Dialogs : public CEepromDialogs
{
public:
    std::optional<CEepromType> SelectType(bool next) override
    {
        typeAsked += next ? 1 : 0;
        return type;
    }
    std::optional<uint8_t> SelectAddress() override { return uint8_t(0x50); }
    std::unique_ptr<CEepromAccess> ConnectI2C(const CEepromType&, bool) override { return nullptr; }
    bool CanConnectI2C() const override { return false; }
    int typeAsked = 0;
    CEepromType type{"Atmel", "AT24C256", 32768, 64, 2};
};

// The switch is the first hop from the host.
class FirstHop : public CRouteResolver
{
public:
    bool Resolve(const CPEPrimitive&, PEAddress& address) override
    {
        address = PEAddress{0xFF, 0, false};
        return true;
    }
};

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class EepromImageEndToEnd : public FabricFixture
{
protected:
    void SetUp() override
    {
        WriteRegString("Directories", "EEPROM_DLLs", TARNWICK_EEPROM_PLUGINS, HIVE_USER);
        CEepromPlugins::GetInstance().UnloadAll();
        Serve(kFabric);
        CDiscovery engine{*CRioHal::GetInstance()};
        DiscoveryOptions options;
        options.Enumerate = options.NoLocks = true;
        ASSERT_EQ(engine.StandardDiscovery(false, options, model, nullptr), 0) << prompt.LastText();
        for (const auto& pe : model.ActivePEs)
            if (pe->IsSwitch())
                sw = pe.get();
        ASSERT_NE(sw, nullptr);
        ASSERT_FALSE(sw->HasPerPortRoutingTables); // the switch-wide table: "All Ports"
        sw->RegisterValues.AddOffsetValue(0x6C, 0x1234ABCD, false);
    }
    void TearDown() override { CEepromPlugins::GetInstance().UnloadAll(); }
    // The generator in its EEPROM image mode for the switch, of its registers only the component tag.
    void StartImage()
    {
        logic.SetParameters(CNetInitScriptGenDlgLogic::kEepromImage, sw, &model.ActivePEs,
                            &model.ActiveConnections);
        logic.Start();
        Check("Registers", false);
        Check("Component Tag CSR", true);
    }
    void Check(const std::string& text, bool checked)
    {
        for (size_t i = 0; i < logic.Items().size(); ++i)
            if (logic.Items()[i].text == text)
                logic.SetChecked(int32_t(i), checked);
    }
    bool SaveImage(const std::string& path)
    {
        chooser.QueuePath(path);
        prompt.QueueAnswer(IDYES); // write it to the EEPROM too
        return logic.SaveEepromImage();
    }
    template <typename Fn>
    auto Switch(Fn fn)
    {
        return Fabric(
            [&](CSimFabric& f)
            {
                CSimPE& pe = f.PE(*f.FindPE("sw"));
                return fn(pe, *dynamic_cast<CSimTsi57xSwitch*>(pe.Family()));
            });
    }

    CNetworkModel model;
    CPEPrimitive* sw = nullptr;
    CTestLibrary library;
    Dialogs dialogs;
    FirstHop routes;
    CEepromCommands commands{Hal(), routes, dialogs, CEepromPlugins::GetInstance()};
    CNetInitScriptGenDlgLogic logic{library, [this](CPEPrimitive& pe, const std::vector<CScriptCommand>& c)
                                    { return commands.SaveImage(pe, c); }};
    CScriptedFileChooser chooser;
};
} // namespace

TEST_F(EepromImageEndToEnd, ARegisterValueInTheImageWorkedOutByHand)
{
    // Only the component tag: the count (1), six bytes of FFh, then address and value, big-endian.
    StartImage();
    Check("Routing Tables", false);
    ASSERT_TRUE(SaveImage(File("tag.bin"))) << prompt.LastText();
    const std::vector<uint8_t> expected = {0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                           0x00, 0x00, 0x00, 0x6C, 0x12, 0x34, 0xAB, 0xCD};
    EXPECT_EQ(ReadBytes(File("tag.bin")), expected);
    const std::vector<uint8_t> eeprom =
        Switch([](CSimPE&, CSimTsi57xSwitch& s) { return s.I2c()->Eeprom(); });
    EXPECT_EQ(std::vector<uint8_t>(eeprom.begin(), eeprom.begin() + 16), expected);
    EXPECT_EQ(eeprom[16], 0xFF);

    Switch([](CSimPE& pe, CSimTsi57xSwitch& s) { return pe.Write(0x6C, 0, 0), s.LoadEepromAtReset(pe); });
    EXPECT_EQ(Switch([](CSimPE& pe, CSimTsi57xSwitch&) { return pe.Read(0x6C, 0); }), 0x1234ABCDu);
}

TEST_F(EepromImageEndToEnd, AResetSwitchHoldsTheMapsRoutesFromItsEeprom)
{
    // The switch-wide table: the host's ID out of port 0, the endpoint's out of port 1. It is table FFh,
    // which every input port uses; as table 0 it would have been input port 0's alone.
    const uint16_t hostId = model.ActivePEs.GetConnectedHost()->ShortDestID;
    uint16_t epId = 0;
    for (const auto& pe : model.ActivePEs)
        if (pe->UsesDestID && pe.get() != model.ActivePEs.GetConnectedHost())
            epId = pe->ShortDestID;
    CRoutingTable& table = *sw->GetOrCreateRoutingTable(0);
    table.SetRoute(hostId, 0, 3, 0, false);
    table.SetRoute(epId, 1, 3, 0, false);
    StartImage();
    ASSERT_TRUE(SaveImage(File("routes.sre"))) << prompt.LastText();
    EXPECT_EQ(dialogs.typeAsked, 1);

    // The file read back holds what the EEPROM holds, and the switch, reset, routes as the map says.
    const std::vector<uint8_t> eeprom =
        Switch([](CSimPE&, CSimTsi57xSwitch& s) { return s.I2c()->Eeprom(); });
    std::ifstream text(File("routes.sre"));
    std::vector<uint8_t> saved;
    ASSERT_TRUE(ReadSRecords(text, 32768, saved));
    ASSERT_GT(saved.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(eeprom.begin(), eeprom.begin() + long(saved.size())), saved);
    const uint32_t loaded = Switch([](CSimPE& pe, CSimTsi57xSwitch& s) { return s.LoadEepromAtReset(pe); });
    EXPECT_EQ(loaded, 2u * 512 + 1);
    for (uint32_t port : {0u, 1u, 7u})
    {
        EXPECT_EQ(Switch([&](CSimPE&, CSimTsi57xSwitch& s) { return s.Entry(port, hostId); }), 0) << port;
        EXPECT_EQ(Switch([&](CSimPE&, CSimTsi57xSwitch& s) { return s.Entry(port, epId); }), 1) << port;
    }
    EXPECT_EQ(Switch([&](CSimPE&, CSimTsi57xSwitch& s) { return s.Entry(3, uint32_t(epId) + 1); }), 0xFF);
}

TEST_F(EepromImageEndToEnd, AnImageFileWrittenIntoTheEepromAndReadBack)
{
    dialogs.type = CEepromType{"Atmel", "AT24C64", 8192, 32, 2};
    const std::string sre = File("in.sre");
    std::ofstream(sre) << "S1070010A1B2C3D4FE\n"; // four bytes at 0010h
    chooser.QueuePath(sre);
    ASSERT_TRUE(commands.WriteImage(*sw)) << prompt.LastText();
    const std::vector<uint8_t> eeprom =
        Switch([](CSimPE&, CSimTsi57xSwitch& s) { return s.I2c()->Eeprom(); });
    EXPECT_EQ(std::vector<uint8_t>(eeprom.begin() + 14, eeprom.begin() + 22),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xA1, 0xB2, 0xC3, 0xD4, 0xFF, 0xFF}));

    chooser.QueuePath(File("out.bin"));
    ASSERT_TRUE(commands.ReadImage(*sw)) << prompt.LastText();
    EXPECT_EQ(ReadBytes(File("out.bin")), std::vector<uint8_t>(eeprom.begin(), eeprom.begin() + 8192));

    // A file larger than any image is refused before anything is written.
    std::ofstream(File("huge.bin"), std::ios::binary) << std::string(70000, '\0');
    chooser.QueuePath(File("huge.bin"));
    EXPECT_FALSE(commands.WriteImage(*sw));
    EXPECT_EQ(prompt.LastText(), "The selected image is too large.");
    chooser.QueuePath(File("image.hex"));
    EXPECT_FALSE(commands.WriteImage(*sw));
    EXPECT_EQ(prompt.LastText(), "Unknown file type.  Must be .bin or .sre");
    EXPECT_EQ(dialogs.typeAsked, 1); // the type is the PE's from the first command on
}
