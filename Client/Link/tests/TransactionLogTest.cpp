#include "TransactionLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

class TransactionLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tarnwick-log-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_path = m_dir / "transactions.log";
    }
    void TearDown() override
    {
        CTransactionLog::GetInstance().Enable(false);
        fs::remove_all(m_dir);
    }
    std::string Contents(const fs::path& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path m_dir;
    fs::path m_path;
};
} // namespace

TEST_F(TransactionLogTest, WritesOnlyWhileEnabledAndFreeTextIsNeverAFormat)
{
    CTransactionLog& log = CTransactionLog::GetInstance();
    std::ofstream(m_path) << "old";
    ASSERT_TRUE(log.CreateLogFile(m_path.string()));
    EXPECT_EQ(Contents(m_path), "");
    log.Write("Maint_read %x ", 0xFFFFFFFFu);
    EXPECT_EQ(Contents(m_path), "");
    EXPECT_EQ(log.Enable(true), 1);
    log.Write("Maint_read %x %d ", 0xFFFFFFFFu, 2);
    log.WriteText("100% %s %n done\n");
    log.WriteResult(0);
    log.WriteResult(-11);
    EXPECT_EQ(Contents(m_path), "Maint_read ffffffff 2 100% %s %n done\nSucceeded\nFailed -11\n");
}

TEST_F(TransactionLogTest, ALongTextIsCutTo1023Characters)
{
    CTransactionLog& log = CTransactionLog::GetInstance();
    ASSERT_TRUE(log.CreateLogFile(m_path.string()));
    log.Enable(true);
    log.WriteText(std::string(1500, 'x'));
    EXPECT_EQ(Contents(m_path), std::string(1023, 'x'));
}

// The path comes from automation clients: it must not truncate a file through a symbolic link or
// touch anything but a regular file.
TEST_F(TransactionLogTest, RefusesSymbolicLinksAndNonRegularFiles)
{
    CTransactionLog& log = CTransactionLog::GetInstance();
    const fs::path target = m_dir / "precious";
    std::ofstream(target) << "keep";
    fs::create_symlink(target, m_dir / "link");
    EXPECT_FALSE(log.CreateLogFile((m_dir / "link").string()));
    log.Enable(true);
    log.WriteText("through the link\n");
    EXPECT_EQ(Contents(target), "keep");
    ASSERT_EQ(mkfifo((m_dir / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(log.CreateLogFile((m_dir / "fifo").string()));
    EXPECT_FALSE(log.CreateLogFile(m_dir.string()));
}
