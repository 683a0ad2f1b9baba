#include "SettingsStore.h"
#include "ScriptedPrompt.h"
#include "Version.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace
{
namespace fs = std::filesystem;

const char* const kPrefsKey = "Software\\Hollisden\\Tarnwick4\\Preferences";

// Each test gets its own empty settings folder.
class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tarnwick-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        UseFolder(m_dir);
    }

    void TearDown() override
    {
        unsetenv("TARNWICK_CONFIG_HOME");
        ResetSettingsStore();
        fs::remove_all(m_dir);
    }

    static void UseFolder(const fs::path& folder)
    {
        setenv("TARNWICK_CONFIG_HOME", folder.c_str(), 1);
        ResetSettingsStore();
    }

    void WriteFile(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }

    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    nlohmann::json Hive(const std::string& name) const { return nlohmann::json::parse(ReadFile(name)); }

    fs::path m_dir;
};

TEST_F(SettingsStoreTest, NothingStoredGivesTheDefaults)
{
    std::string text = "unchanged";
    ReadRegString("Directories", "Module", "/opt/modules", text, HIVE_USER);
    EXPECT_EQ(text, "/opt/modules");
    EXPECT_EQ(ReadRegDword("Preferences", "Anything", 42, HIVE_MACHINE), 42u);
    EXPECT_EQ(ReadCompanyRegDword("RS232", "Preferences", "BaudRate", 115200), 115200u);
    EXPECT_EQ(GetDefaultDestIDSize(), 8u);
    EXPECT_FALSE(fs::exists(m_dir / "user.json")); // reading creates nothing
}

// The store is typed: what a read accepts depends on the stored type, not only on its size.
TEST_F(SettingsStoreTest, ReadsAcceptOnlyTheirOwnTypes)
{
    struct Case
    {
        const char* what;
        std::function<bool()> store;
        uint32_t dword; // what ReadRegDword gives with default 99
        std::string text;
    };
    const std::string longest(1023, 'x'); // with its terminating zero it just fills the 1024-byte buffer
    const Case cases[] = {
        {"dword", [] { return WriteRegDword("S", "V", 7, HIVE_USER); }, 7, "default"},
        {"4-byte binary",
         [] {
             return WriteRegBinary("S", "V", {1, 2, 3, 4}, HIVE_USER);
         },
         0x04030201, "default"},
        {"2-byte binary",
         [] {
             return WriteRegBinary("S", "V", {1, 2}, HIVE_USER);
         },
         99, "default"},
        {"5-byte binary",
         [] {
             return WriteRegBinary("S", "V", {1, 2, 3, 4, 5}, HIVE_USER);
         },
         99, "default"},
        {"3-char text", [] { return WriteRegString("S", "V", "abc", HIVE_USER); }, 99, "abc"},
        {"empty text", [] { return WriteRegString("S", "V", "", HIVE_USER); }, 99, ""},
        {"1023-char text", [&] { return WriteRegString("S", "V", longest, HIVE_USER); }, 99, longest},
        {"1024-char text", [&] { return WriteRegString("S", "V", longest + "y", HIVE_USER); }, 99, "default"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(c.store()) << c.what;
        std::string text;
        ReadRegString("S", "V", "default", text, HIVE_USER);
        EXPECT_EQ(ReadRegDword("S", "V", 99, HIVE_USER), c.dword) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
}

// TARNWICK_CONFIG_HOME wins; else XDG_CONFIG_HOME when absolute; else ~/.config.
TEST_F(SettingsStoreTest, TheFolderFollowsTheEnvironment)
{
    struct Case
    {
        std::string redirect;
        std::string config;
        fs::path file;
    };
    const std::string home = (m_dir / "home").string();
    const std::string xdg = (m_dir / "xdg").string();
    const Case cases[] = {
        {"", xdg, m_dir / "xdg" / "Hollisden" / "user.json"},
        {"", "relative/xdg", m_dir / "home" / ".config" / "Hollisden" / "user.json"},
        {"", "", m_dir / "home" / ".config" / "Hollisden" / "user.json"},
        {(m_dir / "own").string(), xdg, m_dir / "own" / "user.json"},
    };
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);
    for (const Case& c : cases)
    {
        setenv("TARNWICK_CONFIG_HOME", c.redirect.c_str(), 1);
        setenv("XDG_CONFIG_HOME", c.config.c_str(), 1);
        ASSERT_TRUE(WriteRegDword("Preferences", "Here", 1, HIVE_USER)) << c.file;
        EXPECT_TRUE(fs::exists(c.file)) << c.file;
        fs::remove(c.file);
    }
    setenv("HOME", savedHome.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
}

// Hand-edited or damaged files: whatever is in them, reads fall back to the default.
TEST_F(SettingsStoreTest, DamagedFilesAndOddValuesGiveTheDefault)
{
    auto withValue = [](const std::string& value)
    { return std::string(R"({"Software\\Hollisden\\Tarnwick4\\S": {"V": )") + value + "}}"; };
    struct Case
    {
        std::string file;
        uint32_t dword;
    };
    const Case cases[] = {
        {withValue(R"({"binary": "01020304"})"), 0x04030201}, // a well-formed one reads
        {withValue("-1"), 99},
        {withValue("1.5"), 99},
        {withValue("4294967296"), 99},
        {withValue(R"({"binary": "0102030"})"), 99},
        {withValue(R"({"binary": "zz020304"})"), 99},
        {withValue("[1, 2, 3, 4]"), 99},
        {R"({"Software\\Hollisden\\Tarnwick4\\S": 5})", 99},
        {"[]", 99},
        {"{\"Software", 99},
        {"", 99},
        {"\xff\xfe garbage", 99},
    };
    for (const Case& c : cases)
    {
        WriteFile("user.json", c.file);
        ResetSettingsStore();
        EXPECT_EQ(ReadRegDword("S", "V", 99, HIVE_USER), c.dword) << c.file;
    }
}

TEST_F(SettingsStoreTest, TheWriteThatReplacesADamagedFileKeepsItAsABackup)
{
    const std::string damaged = "{\"Software\\\\Hollisden\\\\Tarnwick4\\\\Preferences\": {\"Keep\": 1";
    WriteFile("user.json", damaged);
    EXPECT_EQ(ReadRegDword("Preferences", "Keep", 5, HIVE_USER), 5u);

    ASSERT_TRUE(WriteRegDword("Preferences", "New", 9, HIVE_USER));
    EXPECT_EQ(ReadFile("user.json.bad"), damaged);
    EXPECT_EQ(ReadRegDword("Preferences", "New", 0, HIVE_USER), 9u);

    // A later write over a sound file makes no backup of it.
    ASSERT_TRUE(WriteRegDword("Preferences", "Next", 1, HIVE_USER));
    EXPECT_EQ(ReadFile("user.json.bad"), damaged);
    EXPECT_EQ(Hive("user.json")[kPrefsKey].size(), 2u);
}

// A hive that cannot be read at all (here a folder in its place, which holds even for root).
TEST_F(SettingsStoreTest, AnUnreadableHiveGivesTheDefaultsAndIsSetAside)
{
    fs::create_directories(m_dir / "user.json" / "inside");
    EXPECT_EQ(ReadRegDword("Preferences", "Keep", 5, HIVE_USER), 5u);

    ASSERT_TRUE(WriteRegDword("Preferences", "New", 9, HIVE_USER));
    EXPECT_TRUE(fs::is_directory(m_dir / "user.json.bad" / "inside"));
    EXPECT_EQ(ReadRegDword("Preferences", "New", 0, HIVE_USER), 9u);
}

// A hive kept elsewhere and linked in (dotfiles) stays linked; a new hive is the user's alone.
TEST_F(SettingsStoreTest, AWriteKeepsALinkedHiveLinkedAndANewHivePrivate)
{
    fs::create_directories(m_dir / "dotfiles");
    std::ofstream(m_dir / "dotfiles" / "user.json") << "{}";
    fs::permissions(m_dir / "dotfiles" / "user.json", fs::perms::owner_read | fs::perms::owner_write |
                                                          fs::perms::group_read | fs::perms::others_read);
    fs::create_symlink("dotfiles/user.json", m_dir / "user.json");
    ASSERT_TRUE(WriteRegDword("Preferences", "Linked", 3, HIVE_USER));
    EXPECT_TRUE(fs::is_symlink(m_dir / "user.json"));
    EXPECT_EQ(ReadRegDword("Preferences", "Linked", 0, HIVE_USER), 3u);
    EXPECT_EQ(Hive("dotfiles/user.json")[kPrefsKey]["Linked"], 3);
    EXPECT_EQ(fs::status(m_dir / "dotfiles" / "user.json").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);

    ASSERT_TRUE(WriteRegDword("Preferences", "Fresh", 1, HIVE_MACHINE));
    EXPECT_EQ(fs::status(m_dir / "machine.json").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SettingsStoreTest, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    ASSERT_TRUE(WriteRegDword("Preferences", "MaxHops", 5, HIVE_USER));
    EXPECT_EQ(ReadRegDword("PREFERENCES", "maxhops", 0, HIVE_USER), 5u);

    ASSERT_TRUE(WriteRegDword("preferences", "MAXHOPS", 6, HIVE_USER));
    ASSERT_TRUE(WriteRegString("prefERENCES", "Title", "map", HIVE_USER));
    const nlohmann::json expected = {{kPrefsKey, {{"MaxHops", 6}, {"Title", "map"}}}};
    EXPECT_EQ(Hive("user.json"), expected);
}

// Hive 1 is the user's; every other value means the machine's.
TEST_F(SettingsStoreTest, TheHiveArgumentChoosesTheFile)
{
    struct Case
    {
        int32_t hive;
        const char* file;
        const char* otherFile;
    };
    const Case cases[] = {
        {HIVE_USER, "user.json", "machine.json"},
        {HIVE_MACHINE, "machine.json", "user.json"},
        {2, "machine.json", "user.json"},
        {-1, "machine.json", "user.json"},
    };
    for (const Case& c : cases)
    {
        const std::string name = "Hive" + std::to_string(c.hive);
        ASSERT_TRUE(WriteRegDword("Preferences", name, 1, c.hive));
        EXPECT_EQ(ReadRegDword("Preferences", name, 0, c.hive), 1u) << c.hive;
        EXPECT_EQ(ReadRegDword("Preferences", name, 0, c.hive == HIVE_USER ? HIVE_MACHINE : HIVE_USER), 0u)
            << c.hive;
        EXPECT_TRUE(Hive(c.file)[kPrefsKey].contains(name)) << c.hive;
        if (fs::exists(m_dir / c.otherFile))
        {
            EXPECT_FALSE(Hive(c.otherFile)[kPrefsKey].contains(name)) << c.hive;
        }
    }
}

TEST_F(SettingsStoreTest, CompanySettingsLiveInTheMachineHiveUnderTheProduct)
{
    ASSERT_TRUE(WriteCompanyRegDword("RS232", "Preferences", "BaudRate", 9600));
    EXPECT_EQ(ReadCompanyRegDword("rs232", "preferences", "baudrate", 0), 9600u);
    EXPECT_EQ(Hive("machine.json")["Software\\Hollisden\\RS232\\Preferences"]["BaudRate"], 9600);
    EXPECT_FALSE(fs::exists(m_dir / "user.json"));

    // The application's own key is the company key of product Tarnwick4.
    ASSERT_TRUE(WriteRegDword("Preferences", "Shared", 3, HIVE_MACHINE));
    EXPECT_EQ(ReadCompanyRegDword("Tarnwick4", "Preferences", "Shared", 0), 3u);
}

TEST_F(SettingsStoreTest, DefaultDestIdSizeIsEightUnlessSixteenIsStored)
{
    struct Case
    {
        uint32_t stored;
        uint32_t read;
    };
    const Case cases[] = {{16, 16}, {8, 8}, {12, 8}, {0, 8}};
    for (const Case& c : cases)
    {
        SetDefaultDestIDSize(c.stored);
        EXPECT_EQ(GetDefaultDestIDSize(), c.read) << c.stored;
        EXPECT_EQ(ReadRegDword("Preferences", "DefaultDestIDSize", 99, HIVE_USER), c.stored);
    }
}

// Opening a map sets the size each time; the hive is replaced (a new inode) only when the stored value
// differs, and a number stored as text is no stored size.
TEST_F(SettingsStoreTest, SettingTheStoredDestIdSizeLeavesTheFileAlone)
{
    const auto inode = [this]
    {
        struct stat st = {};
        return ::stat((m_dir / "user.json").c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    SetDefaultDestIDSize(16);
    const ino_t first = inode();
    ASSERT_NE(first, ino_t(0));
    SetDefaultDestIDSize(16);
    EXPECT_EQ(inode(), first) << "the same size again";
    SetDefaultDestIDSize(8);
    EXPECT_NE(inode(), first);
    EXPECT_EQ(GetDefaultDestIDSize(), 8u);

    ASSERT_TRUE(WriteRegString("Preferences", "DefaultDestIDSize", "8", HIVE_USER));
    SetDefaultDestIDSize(8);
    EXPECT_EQ(ReadRegDword("Preferences", "DefaultDestIDSize", 99, HIVE_USER), 8u);
}

// A folder that cannot be made (here, its parent is a file, which holds even for root).
TEST_F(SettingsStoreTest, AKeyThatCannotBeCreatedFailsTheWriteAndOnlyWriteRegDwordSaysSo)
{
    WriteFile("plain-file", "");
    UseFolder(m_dir / "plain-file" / "Hollisden");
    CScriptedPrompt prompt;

    EXPECT_FALSE(WriteRegDword("Preferences", "X", 1, HIVE_USER));
    EXPECT_FALSE(WriteRegDword("Directories", "X", 1, HIVE_MACHINE));
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{
                                  "Unable to create HKCU/Software\\Hollisden\\Tarnwick4\\Preferences\n",
                                  "Unable to create HKLM/Software\\Hollisden\\Tarnwick4\\Directories\n",
                              }));

    prompt.Clear();
    EXPECT_FALSE(WriteRegString("Preferences", "X", "text", HIVE_USER));
    EXPECT_FALSE(WriteRegBinary("Preferences", "X", {1}, HIVE_USER));
    EXPECT_FALSE(WriteCompanyRegDword("RS232", "Preferences", "X", 1));
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_EQ(ReadRegDword("Preferences", "X", 4, HIVE_USER), 4u);
}

// Such text has no JSON form; the write fails cleanly and leaves what is stored alone.
TEST_F(SettingsStoreTest, TextThatIsNotUtf8FailsTheWriteAndKeepsTheFile)
{
    ASSERT_TRUE(WriteRegString("Directories", "Report", "/home/r", HIVE_USER));
    const std::string before = ReadFile("user.json");
    EXPECT_FALSE(WriteRegString("Directories", "Report", "/home/\xe9t\xe9", HIVE_USER));
    EXPECT_EQ(ReadFile("user.json"), before);
    std::string text;
    ReadRegString("Directories", "Report", "", text, HIVE_USER);
    EXPECT_EQ(text, "/home/r");
}

// Two processes writing the same hive at once: each re-reads it under the lock, so nothing is lost,
// and this process sees their values although it had read the file before.
TEST_F(SettingsStoreTest, WritersInTwoProcessesKeepEachOthersValues)
{
    constexpr int kValuesEach = 40;
    ASSERT_TRUE(WriteRegDword("Preferences", "Before", 1, HIVE_USER));
    EXPECT_EQ(ReadRegDword("Preferences", "Before", 0, HIVE_USER), 1u);

    pid_t children[2] = {};
    for (int child = 0; child < 2; ++child)
    {
        children[child] = fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0)
        {
            bool ok = true;
            for (int i = 0; i < kValuesEach; ++i)
                ok &= WriteRegDword("Preferences", "P" + std::to_string(child) + "_" + std::to_string(i),
                                    static_cast<uint32_t>(i), HIVE_USER);
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children)
    {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    for (int child = 0; child < 2; ++child)
        for (int i = 0; i < kValuesEach; ++i)
            EXPECT_EQ(ReadRegDword("Preferences", "P" + std::to_string(child) + "_" + std::to_string(i), 999,
                                   HIVE_USER),
                      static_cast<uint32_t>(i));
    EXPECT_EQ(ReadRegDword("Preferences", "Before", 0, HIVE_USER), 1u);
}

TEST(InstalledVersion, AnswersForThisBuildOnly)
{
    const int32_t packed =
        TARNWICK_VERSION_MAJOR << 24 | TARNWICK_VERSION_MINOR << 16 | TARNWICK_VERSION_PATCH;
    // The update check asks under this name for the version it compares with a release.
    EXPECT_EQ(GetInstalledVersion("Tarnwick4"), packed);
    EXPECT_EQ(GetInstalledVersion("tarnwick4"), -1); // display names match exactly
    EXPECT_EQ(GetInstalledVersion("Tarnwick"), -1);
    EXPECT_EQ(GetInstalledVersion("Mirlow"), -1);
    EXPECT_EQ(GetInstalledVersion(""), -1);
}

TEST(InstalledVersion, PacksThreeNumbers)
{
    struct Case
    {
        const char* text;
        int32_t packed;
    };
    const Case cases[] = {
        {"4.2.7", 4 << 24 | 2 << 16 | 7},
        {"4.2.7.1200", 4 << 24 | 2 << 16 | 7},
        {"0.0.0", 0},
        {"127.255.65535", 0x7FFFFFFF},
        {"4.2", -1},
        {"4..7", -1},
        {"4.2.", -1},
        {"", -1},
        {"v4.2.7", -1},
        {"4.256.0", -1},
        {"4.2.65536", -1},
        {"128.0.0", -1},
        {"4.2.99999999999", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackVersionText(c.text), c.packed) << c.text;
}
} // namespace
