/*
 * Checks the application's start: the parsing of its arguments, the registration switches and the
 * order of the startup steps. The startup steps go to a recorder, so no window is needed.
 * Registration does write a file, so the data folder is redirected to a temporary one for that
 * test.
 */
#include "TarnwickApp.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
// Notes each step as it is called, so that a single comparison covers both which steps ran and
// their order.
class RecordingStartup : public CAppStartup
{
public:
    void LoadProfile() override { steps.push_back("profile"); }
    bool CreateMainFrame() override
    {
        // Recorded before the result is given, so a failed creation also shows up in the list.
        steps.push_back("create");
        return createSucceeds;
    }
    void ShowMainFrame() override { steps.push_back("show"); }

    std::vector<std::string> steps;
    bool createSucceeds = true;
};
} // namespace

TEST(TarnwickApp, StartsInOrderAndEndsWhenTheFrameFails)
{
    CTarnwickApp app;
    std::string error, text;
    bool registered = false;
    // The path begins with a slash, as the switch /RegServer does, and must still be taken as a
    // map.
    ASSERT_TRUE(app.ParseCommandLine({"/maps/rack.twm"}, error));
    EXPECT_FALSE(app.HandleRegistration(text, registered));
    RecordingStartup startup;
    ASSERT_TRUE(app.InitInstance(startup));
    EXPECT_EQ(startup.steps, (std::vector<std::string>{"profile", "create", "show"}));
    EXPECT_EQ(app.Version(), (std::array<int32_t, 4>{4, 1, 3, 378}));
    EXPECT_EQ(app.CommandLine().mapPath, "/maps/rack.twm");

    RecordingStartup failing;
    failing.createSucceeds = false;
    // When the frame cannot be created, starting ends there and show is not reached.
    EXPECT_FALSE(app.InitInstance(failing));
    EXPECT_EQ(failing.steps, (std::vector<std::string>{"profile", "create"}));
}

TEST(TarnwickApp, RegistrationSwitchesInstallAndRemoveTheActivationFile)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-register-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path data = pattern;
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::filesystem::path file = data / "dbus-1" / "services" / "com.hollisden.Tarnwick.service";
    // Either prefix and any letter case are accepted. The order matters: the second switch
    // registers over an existing file, and the last one removes a file that is already gone, which
    // must also succeed.
    for (const char* arg : {"/RegServer", "-regserver", "/UNREGSERVER", "-UnregServer"})
    {
        CTarnwickApp app;
        std::string error, text;
        bool done = false;
        ASSERT_TRUE(app.ParseCommandLine({arg}, error)) << arg;
        // The return value says that a switch was handled and the start should go no further,
        // while done says whether the work succeeded.
        EXPECT_TRUE(app.HandleRegistration(text, done)) << arg;
        EXPECT_TRUE(done) << text;
        const bool registering = app.CommandLine().registerServer;
        EXPECT_EQ(std::filesystem::exists(file), registering) << arg;
        if (!registering)
            continue;
        std::ifstream in(file);
        std::string name, exec;
        // The file's first line is read only to get past it; the second read overwrites it with
        // the name.
        std::getline(in, name);
        std::getline(in, name);
        std::getline(in, exec);
        EXPECT_EQ(name, "Name=com.hollisden.Tarnwick");
        // The link names the running program, here the test itself, so the entry must hold the
        // full path of whatever registered.
        EXPECT_EQ(exec, "Exec=" + std::filesystem::read_symlink("/proc/self/exe").string());
    }
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(data);
}

TEST(TarnwickApp, CommandLineTable)
{
    const struct
    {
        std::vector<std::string> args;
        bool ok;
        int32_t kind;
        uint32_t address;
        uint16_t port;
        const char* map;
    } cases[] = {
        {{}, true, 0, 0, 0, ""},
        {{"--tcp", "127.0.0.1:15000"}, true, 3, 0x7F000001, 15000, ""},
        {{"--udp", "10.1.2.3:40000", "a.twm"}, true, 4, 0x0A010203, 40000, "a.twm"},
        {{"--tcp"}, false, 0, 0, 0, ""},
        {{"--tcp", "127.0.0.1"}, false, 0, 0, 0, ""},
        {{"--tcp", "127.0.0.1:0"}, false, 0, 0, 0, ""},
        {{"--tcp", "127.0.0.1:70000"}, false, 0, 0, 0, ""},
        {{"--udp", "host:15000"}, false, 0, 0, 0, ""},
        {{"a.twm", "b.twm"}, false, 0, 0, 0, ""},
        {{"--bogus"}, false, 0, 0, 0, ""},
    };
    for (const auto& c : cases)
    {
        TarnwickCommandLine line;
        std::string error;
        EXPECT_EQ(TarnwickCommandLine::Parse(c.args, line, error), c.ok) << testing::PrintToString(c.args);
        // After a failure only the error text counts; the contents of the parsed line are not
        // looked at.
        if (!c.ok)
        {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(line.connectDialogKind, c.kind);
        EXPECT_EQ(line.connectAddress, c.address);
        EXPECT_EQ(line.connectPort, c.port);
        EXPECT_EQ(line.mapPath, c.map);
    }
}
