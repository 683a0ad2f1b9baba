// The EEPROM commands of a PE whose EEPROM only an I2C pod reaches, against a simulated pod with a
// page-writing EEPROM on its bus.
#include "I2CEeprom.h"
#include "EepromCommands.h"
#include "EepromDialogs.h"
#include "EepromPlugins.h"
#include "I2CAccess.h"
#include "I2CEepromAccess.h"
#include "ManualClock.h"
#include "PEAddress.h"
#include "PEPrimitive.h"
#include "RioHal.h"
#include "RouteResolver.h"
#include "ScriptedFileChooser.h"
#include "ScriptedPrompt.h"
#include "SimI2cBus.h"
#include "TempSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
const CEepromType kAt24c64{"Atmel", "AT24C64", 8192, 32, 2};

class PodDialogs : public CEepromDialogs
{
public:
    explicit PodDialogs(CI2CAccess& access) : m_access(access) {}
    std::optional<CEepromType> SelectType(bool) override { return kAt24c64; }
    std::optional<uint8_t> SelectAddress() override { return std::nullopt; }
    std::unique_ptr<CEepromAccess> ConnectI2C(const CEepromType& type, bool) override
    {
        ++connects;
        auto eeprom = std::make_unique<CI2CEeprom>(m_access);
        eeprom->SetType(type);
        if (!eeprom->Open(0, 0x50))
            return nullptr;
        return std::make_unique<CI2CEepromAccess>(std::move(eeprom));
    }
    bool CanConnectI2C() const override { return true; }
    int connects = 0;

private:
    CI2CAccess& m_access;
};

class NoRoutes : public CRouteResolver
{
public:
    bool Resolve(const CPEPrimitive&, PEAddress&) override { return false; }
};

class I2CEeprom : public ::testing::Test
{
protected:
    I2CEeprom()
    {
        bus.AddChannel("TWK JTAG/I2C Pod B", 0x0101);
        bus.Attach(0, 0x50, part);
        access.Enumerate();
        pe.VendorID = 0x006A; // an endpoint without an I2C master of its own
        pe.DeviceID = 0x0001;
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-i2c-XXXXXX").string();
        m_dir = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~I2CEeprom() override { std::filesystem::remove_all(m_dir); }
    std::string File(const char* name) const { return m_dir + "/" + name; }

    CTempSettings settings;
    CScriptedPrompt prompt;
    CManualClock clock; // the pauses after page writes take no time
    CScriptedFileChooser chooser;
    std::shared_ptr<CSimI2cEeprom> part = std::make_shared<CSimI2cEeprom>(8192, 32, 2);
    CSimI2cBus bus;
    CI2CAccess access{bus};
    PodDialogs dialogs{access};
    NoRoutes routes;
    CEepromCommands commands{*CRioHal::GetInstance(), routes, dialogs, CEepromPlugins::GetInstance()};
    CPEPrimitive pe;
    std::string m_dir;
};
} // namespace

TEST_F(I2CEeprom, AFileWrittenThroughThePodAndReadBack)
{
    EXPECT_FALSE(commands.CanTransfer(pe));
    ASSERT_TRUE(commands.Connect(pe)) << prompt.LastText();
    EXPECT_TRUE(commands.CanTransfer(pe));
    std::string image;
    for (int i = 0; i < 100; ++i)
        image.push_back(char(i * 3 + 1));
    std::ofstream(File("in.bin"), std::ios::binary) << image;
    chooser.QueuePath(File("in.bin"));
    ASSERT_TRUE(commands.WriteImage(pe)) << prompt.LastText();
    EXPECT_EQ(std::string(part->memory.begin(), part->memory.begin() + 100), image);
    EXPECT_EQ(part->memory[100], 0xFF); // the rest of the part is written as erased
    for (const auto& [offset, count] : part->writes)
        EXPECT_EQ(offset / 32, (offset + count - 1) / 32) << offset << " " << count;

    part->memory[5000] = 0x5A;
    chooser.QueuePath(File("out.bin"));
    ASSERT_TRUE(commands.ReadImage(pe)) << prompt.LastText();
    std::ifstream back(File("out.bin"), std::ios::binary);
    const std::vector<uint8_t> read{std::istreambuf_iterator<char>(back), std::istreambuf_iterator<char>()};
    EXPECT_EQ(read, part->memory);
    EXPECT_EQ(dialogs.connects, 1);

    // Connecting again closes the open connection first, when the person agrees.
    prompt.QueueAnswer(IDNO);
    EXPECT_FALSE(commands.Connect(pe));
    EXPECT_EQ(prompt.LastText(), "Do you want to close the existing I2C connection for this PE?");
    EXPECT_TRUE(commands.HasConnection(pe));
}
