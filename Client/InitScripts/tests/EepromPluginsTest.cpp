// The plug-in host over real modules: the product plug-ins and the test ones built beside this program,
// linked into a folder of the test's own.
#include "EepromPlugins.h"
#include "EepromImage.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "TempSettings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
class EepromPluginsTest : public ::testing::Test
{
protected:
    EepromPluginsTest()
    {
        std::string pattern = (fs::temp_directory_path() / "tarnwick-plugins-XXXXXX").string();
        m_folder = mkdtemp(pattern.data()) ? pattern : "";
        ::chmod(m_folder.c_str(), 0755);
        WriteRegString("Directories", "EEPROM_DLLs", m_folder, HIVE_USER);
        Plugins().UnloadAll();
    }
    ~EepromPluginsTest() override
    {
        Plugins().UnloadAll();
        fs::remove_all(m_folder);
    }
    void Link(const std::string& from, const std::string& name)
    {
        fs::create_symlink(from, fs::path(m_folder) / name);
    }
    static CEepromPlugins& Plugins() { return CEepromPlugins::GetInstance(); }

    CTempSettings settings;
    CScriptedPrompt prompt;
    std::string m_folder;
};
} // namespace

TEST_F(EepromPluginsTest, LoadsEveryCompletePluginInNameOrderAndSkipsAnIncompleteOne)
{
    Link(std::string(TEST_PLUGINS) + "/liba-first.so", "liba-first.so");
    Link(std::string(TEST_PLUGINS) + "/libb-incomplete.so", "libb-incomplete.so");
    Link(std::string(TEST_PLUGINS) + "/libc-duplicate.so", "libc-duplicate.so");
    Link(std::string(TARNWICK_EEPROM_PLUGINS) + "/libveskor.so", "libveskor.so");
    fs::create_directory(fs::path(m_folder) / "folder.so");
    std::ofstream(fs::path(m_folder) / "notes.txt") << "not a plug-in";

    EXPECT_TRUE(Plugins().IsSupported(0x1234, 0x0001));
    EXPECT_TRUE(Plugins().IsSupported(0x1234, 0x0002));
    EXPECT_TRUE(Plugins().IsSupported(0x000D, 0x0574)); // Veskor's Tsi574
    EXPECT_FALSE(Plugins().IsSupported(0x1235, 0x0001));
    EXPECT_FALSE(Plugins().IsSupported(0x0001, 0x1234)); // vendor and device the other way round
    const std::vector<std::string> texts = prompt.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Unable to load '" + m_folder + "/libb-incomplete.so'");

    // The first by name serves the identity both report: its mark starts the image.
    uint8_t buffer[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    CEepromImage image(CEepromPlugins::GetInstance());
    ASSERT_EQ(image.Begin(0x1234, 0x0001, sizeof buffer, buffer), 0);
    EXPECT_EQ(buffer[0], 0xA1);
    EXPECT_EQ(buffer[1], 0xFF);
    const uint32_t values[3] = {1, 2, 3};
    EXPECT_EQ(image.AddRegInit(0x100, 3, values), 0);
    EXPECT_EQ(image.GetBytesUsed(), 4u);

    Plugins().UnloadAll();
    EXPECT_TRUE(Plugins().Devices().empty());
    EXPECT_FALSE(Plugins().IsLoaded());
}

TEST_F(EepromPluginsTest, ADeviceNoPluginServesLeavesTheBufferAlone)
{
    Link(std::string(TARNWICK_EEPROM_PLUGINS) + "/libpellan.so", "libpellan.so");
    uint8_t buffer[4] = {1, 2, 3, 4};
    CEepromImage image(CEepromPlugins::GetInstance());
    EXPECT_EQ(image.Begin(0x1111, 0x2222, sizeof buffer, buffer), 0);
    const uint32_t value = 5;
    EXPECT_EQ(image.AddRegInit(0, 1, &value), 0);
    EXPECT_EQ(image.Finalize(), 0);
    EXPECT_EQ(image.GetBytesUsed(), 0u);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_TRUE(Plugins().IsSupported(0x0038, 0x0374)); // Pellan's CPS-16
}

TEST_F(EepromPluginsTest, AFolderEveryoneMayWriteIsRefused)
{
    Link(std::string(TARNWICK_EEPROM_PLUGINS) + "/libpellan.so", "libpellan.so");
    ::chmod(m_folder.c_str(), 0777);
    EXPECT_FALSE(Plugins().IsSupported(0x0038, 0x0374));
    EXPECT_TRUE(Plugins().IsLoaded());
    EXPECT_NE(prompt.LastText().find("can be changed by every user"), std::string::npos);
}

TEST(EepromPluginTexts, ResultCodes)
{
    const std::pair<int32_t, const char*> kTexts[] = {{0, "No error."},
                                                      {1, "No more supported devices found."},
                                                      {2, "EEPROM image is full."},
                                                      {3, "Invalid EEPROM image size."},
                                                      {4, "Unknown error."},
                                                      {-1, "Unknown error."}};
    for (const auto& [code, text] : kTexts)
        EXPECT_EQ(CEepromPlugins::ResultText(code), text) << code;
}
