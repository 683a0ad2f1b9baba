// The custom-GUI plug-in loader with plug-ins built for the test: command identifiers in folder order,
// the devices announced, the texts for each kind of broken plug-in, and folders that must not load.
#include "CustomGuiLoader.h"

#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
int Calls(const std::string& plugin, const char* what)
{
    const char* count = std::getenv(("TEST_PLUGIN_" + plugin + "_" + what).c_str());
    return count ? std::atoi(count) : 0;
}

class CustomGuiLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = settings.File("CustomGUI");
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
        for (const char* kind : {"good", "nobase", "noinit", "nonext", "nodevices", "badrange"})
            for (const char* what : {"base", "init", "cleanup"})
                unsetenv(("TEST_PLUGIN_" + std::string(kind) + "_" + what).c_str());
    }
    std::string Add(const std::string& kind, const std::string& name)
    {
        const std::string path = (fs::path(folder) / name).string();
        fs::copy_file(fs::path(TARNWICK_TEST_PLUGINS) / (kind + ".so"), path);
        return path;
    }

    TempSettings settings;
    std::string folder;
};
} // namespace

TEST_F(CustomGuiLoaderTest, PluginsLoadInFolderOrderAndBrokenOnesAreReportedAndSkipped)
{
    const std::string good = Add("good", "1-good.so");
    const std::string same = Add("good", "2-same-devices.so");
    const std::string noBase = Add("nobase", "3.so");
    const std::string noInit = Add("noinit", "4.so");
    const std::string noNext = Add("nonext", "5.so");
    const std::string noDevices = Add("nodevices", "6.so");
    const std::string badRange = Add("badrange", "7.so");
    const std::string notLibrary = (fs::path(folder) / "8.so").string();
    std::ofstream(notLibrary) << "not a library";
    std::ofstream(fs::path(folder) / "readme.txt") << "ignored";

    CCustomGuiLoader loader;
    loader.LoadFolder(folder);
    EXPECT_EQ(loader.PluginCount(), 3u);
    EXPECT_EQ(loader.NextCommandId(), 33137 + 3 * 3) << "each good plug-in took three identifiers";
    ASSERT_EQ(loader.Devices().size(), 4u) << "two plug-ins announcing the same devices are both kept";
    EXPECT_EQ(loader.Devices()[0].deviceId, 0x0578);
    EXPECT_EQ(loader.Devices()[0].vendorId, 0x0038);
    EXPECT_EQ(loader.Devices()[0].plugin, good);
    EXPECT_NE(loader.Devices()[0].updatePEPopupMenu, nullptr);
    EXPECT_EQ(loader.Devices()[0].onPECommand, nullptr);
    EXPECT_EQ(loader.Devices()[2].plugin, same);

    const std::vector<std::string>& m = loader.Messages();
    ASSERT_EQ(m.size(), 9u);
    EXPECT_EQ(m[0], "Unable to load '" + noBase + "'");
    EXPECT_EQ(m[1], "Error.  Required interface 'Initialize' not found in " + noInit);
    EXPECT_EQ(m[2], "Unable to load '" + noInit + "'");
    EXPECT_EQ(m[3], "Error.  Required interface 'GetNextSupportedDevice' not found in " + noNext);
    EXPECT_EQ(m[4], "Unable to load '" + noNext + "'");
    EXPECT_EQ(m[5], "Error.  " + badRange + " asks for command identifiers outside 33137-33999.");
    EXPECT_EQ(m[6], "Unable to load '" + badRange + "'");
    EXPECT_EQ(m[7].rfind("Error loading " + notLibrary + "\n\n", 0), 0u) << m[7];
    EXPECT_EQ(m[8], "Unable to load '" + notLibrary + "'");

    // Nothing of a plug-in with a missing export runs; the others are initialised once each.
    EXPECT_EQ(Calls("good", "init"), 2);
    EXPECT_EQ(Calls("nodevices", "init"), 1);
    EXPECT_EQ(Calls("nonext", "base") + Calls("nonext", "init"), 0);
    EXPECT_EQ(Calls("badrange", "init"), 0);
    loader.UnloadAll();
    EXPECT_EQ(Calls("good", "cleanup"), 2);
    EXPECT_EQ(Calls("nodevices", "cleanup"), 1);
    EXPECT_EQ(loader.PluginCount(), 0u);
}

TEST_F(CustomGuiLoaderTest, AFolderOthersCanWriteToIsRefusedAndAMissingOneLoadsNothing)
{
    Add("good", "good.so");
    fs::permissions(folder, fs::perms::others_write, fs::perm_options::add);
    CCustomGuiLoader open;
    open.LoadFolder(folder);
    EXPECT_EQ(open.PluginCount(), 0u);
    ASSERT_EQ(open.Messages().size(), 1u);
    EXPECT_NE(open.Messages()[0].find("can be changed by others"), std::string::npos);
    EXPECT_EQ(Calls("good", "init"), 0);

    CCustomGuiLoader relative;
    relative.LoadFolder("CustomGUI");
    EXPECT_EQ(relative.Messages().size(), 0u) << "a folder that is not there is silent";
    CCustomGuiLoader missing;
    missing.LoadFolder(settings.File("nowhere"));
    EXPECT_TRUE(missing.Messages().empty());
    EXPECT_TRUE(missing.Loaded());
}
