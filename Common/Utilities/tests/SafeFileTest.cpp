#include "SafeFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SafeFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "safefile.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }
    size_t Entries() const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(m_folder), {}));
    }

    fs::path m_folder;
};
} // namespace

TEST_F(SafeFileTest, ReplacesTheFileAndLeavesNoTemporary)
{
    const fs::path path = m_folder / "a.twr";
    ASSERT_EQ(WriteFileSafely(path.string(), "old"), 0);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(WriteFileSafely(path.string(), "new contents"), 0);
    EXPECT_EQ(Read(path), "new contents");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(SafeFileTest, AFailedWriteIsReportedAndTheOldContentSurvives)
{
    EXPECT_EQ(WriteFileSafely((m_folder / "missing" / "a.twr").string(), "x"), ENOENT);
    // A folder in the file's place cannot be replaced by a file.
    const fs::path blocked = m_folder / "b.twr";
    fs::create_directory(blocked);
    std::ofstream(blocked / "keep") << "kept";
    EXPECT_NE(WriteFileSafely(blocked.string(), "x"), 0);
    EXPECT_EQ(Read(blocked / "keep"), "kept");
    EXPECT_EQ(Entries(), 1u) << "the temporary file is removed";
}
