#include "ProbeLinkSettings.h"
#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;

// Each test reads and writes settings in its own empty folder.
class ProbeLinkSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tarnwick-link-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        setenv("TARNWICK_CONFIG_HOME", m_dir.c_str(), 1);
        ResetSettingsStore();
    }
    void TearDown() override
    {
        unsetenv("TARNWICK_CONFIG_HOME");
        ResetSettingsStore();
        fs::remove_all(m_dir);
    }

    fs::path m_dir;
};

TEST_F(ProbeLinkSettingsTest, StoredValuesOverrideTheDefaultsAndBadOnesAreIgnored)
{
    const ProbeLinkSettings defaults = ProbeLinkSettings::Read();
    EXPECT_EQ(defaults.serverPort, 15000);
    EXPECT_EQ(defaults.localUdpPort, 15000);
    EXPECT_EQ(defaults.searchPort, 15001);
    EXPECT_EQ(defaults.searchReplyPort, 15002);
    EXPECT_EQ(defaults.broadcastAddress, 0xFFFFFFFFu);

    ASSERT_TRUE(WriteRegDword("Preferences", "probeserverport", 40000, HIVE_USER));
    ASSERT_TRUE(WriteRegDword("Preferences", "ProbeLocalUdpPort", 0, HIVE_USER));   // any free port
    ASSERT_TRUE(WriteRegDword("Preferences", "ProbeSearchPort", 70000, HIVE_USER)); // not a port
    ASSERT_TRUE(WriteRegDword("Preferences", "ProbeSearchReplyPort", 40002, HIVE_USER));
    ASSERT_TRUE(WriteRegString("Preferences", "ProbeBroadcastAddress", "127.255.255.255", HIVE_USER));
    const ProbeLinkSettings stored = ProbeLinkSettings::Read();
    EXPECT_EQ(stored.serverPort, 40000);
    EXPECT_EQ(stored.localUdpPort, 0);
    EXPECT_EQ(stored.searchPort, 15001);
    EXPECT_EQ(stored.searchReplyPort, 40002);
    EXPECT_EQ(stored.broadcastAddress, 0x7FFFFFFFu);

    ASSERT_TRUE(WriteRegString("Preferences", "ProbeBroadcastAddress", "not an address", HIVE_USER));
    EXPECT_EQ(ProbeLinkSettings::Read().broadcastAddress, 0xFFFFFFFFu);
}
} // namespace
