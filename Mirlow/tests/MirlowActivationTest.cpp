#include "MirlowActivation.h"

#include "TemporarySettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
TEST(MirlowActivation, WritesAndRemovesTheUsersServiceFile)
{
    CTemporarySettings folder;
    setenv("XDG_DATA_HOME", folder.Folder().c_str(), 1);
    const std::string file = (folder.Folder() / "dbus-1/services/com.hollisden.Mirlow.service").string();
    EXPECT_EQ(MirlowActivation::UserFile(), file);
    std::string text;
    ASSERT_TRUE(MirlowActivation::Install("/opt/tarnwick/bin/mirlow", text)) << text;
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "[D-BUS Service]\nName=com.hollisden.Mirlow\nExec=/opt/tarnwick/bin/mirlow\n");
    EXPECT_FALSE(MirlowActivation::Install("relative/mirlow", text));
    EXPECT_TRUE(MirlowActivation::Remove(text));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(MirlowActivation::Remove(text)); // already gone
    unsetenv("XDG_DATA_HOME");
}
} // namespace
