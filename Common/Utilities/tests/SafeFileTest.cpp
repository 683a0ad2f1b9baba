#include "SafeFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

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

namespace
{
// Sets the process's umask for one test.
class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

mode_t ModeOf(const fs::path& path)
{
    struct stat st = {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}
} // namespace

TEST_F(SafeFileTest, ANewFileHonoursTheUmaskAndAReplacedOneKeepsItsMode)
{
    const ScopedUmask mask(027);
    ASSERT_EQ(WriteFileSafely((m_folder / "new.twm").string(), "x"), 0);
    EXPECT_EQ(ModeOf(m_folder / "new.twm"), 0640u);
    ASSERT_EQ(WriteFileSafely((m_folder / "private.json").string(), "x", 0600), 0);
    EXPECT_EQ(ModeOf(m_folder / "private.json"), 0600u);

    ASSERT_EQ(::chmod((m_folder / "new.twm").c_str(), 0604), 0);
    ASSERT_EQ(WriteFileSafely((m_folder / "new.twm").string(), "again"), 0);
    EXPECT_EQ(ModeOf(m_folder / "new.twm"), 0604u);
    EXPECT_EQ(Read(m_folder / "new.twm"), "again");
}

// Also for the super-user, whom the system would let write it.
TEST_F(SafeFileTest, AReadOnlyFileIsNotReplaced)
{
    const fs::path path = m_folder / "locked.twi";
    ASSERT_EQ(WriteFileSafely(path.string(), "kept"), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(WriteFileSafely(path.string(), "lost"), EACCES);
    EXPECT_EQ(Read(path), "kept");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(SafeFileTest, ALinkKeepsPointingAtTheFileItLeadsTo)
{
    fs::create_directories(m_folder / "real");
    fs::create_directories(m_folder / "links");
    const fs::path target = m_folder / "real" / "map.twm";
    ASSERT_EQ(WriteFileSafely(target.string(), "old"), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    // A relative link, through a second link, from another folder.
    fs::create_symlink("../real/map.twm", m_folder / "links" / "first");
    fs::create_symlink("first", m_folder / "links" / "map.twm");

    ASSERT_EQ(WriteFileSafely((m_folder / "links" / "map.twm").string(), "new"), 0);
    EXPECT_TRUE(fs::is_symlink(m_folder / "links" / "map.twm"));
    EXPECT_TRUE(fs::is_symlink(m_folder / "links" / "first"));
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder / "real"), {}), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder / "links"), {}), 2);

    // A dangling link gets the file it names; a loop of links is refused.
    fs::create_symlink("../real/made.twm", m_folder / "links" / "dangling");
    ASSERT_EQ(WriteFileSafely((m_folder / "links" / "dangling").string(), "made"), 0);
    EXPECT_EQ(Read(m_folder / "real" / "made.twm"), "made");
    fs::create_symlink("loop", m_folder / "links" / "loop");
    EXPECT_EQ(WriteFileSafely((m_folder / "links" / "loop").string(), "x"), ELOOP);
}

// A FIFO or a device in place of a file is neither waited on nor read or written.
TEST_F(SafeFileTest, OnlyRegularFilesAreOpenedAndReadWithinTheLimit)
{
    const fs::path fifo = m_folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string bytes = "untouched";
    EXPECT_EQ(ReadFileLimited(fifo.string(), 1024, bytes), FileReadResult::CannotOpen);
    EXPECT_FALSE(OpenRegularFile(fifo.string(), O_WRONLY | O_APPEND));
    // With a reader on the other end the open succeeds, and the FIFO is still refused.
    const CUniqueFd reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
    ASSERT_TRUE(reader);
    errno = 0;
    EXPECT_FALSE(OpenRegularFile(fifo.string(), O_WRONLY | O_APPEND));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(ReadFileLimited("/dev/zero", 1024, bytes), FileReadResult::CannotOpen);
    EXPECT_EQ(ReadFileLimited((m_folder / "missing").string(), 1024, bytes), FileReadResult::CannotOpen);
    EXPECT_EQ(bytes, "untouched");

    const fs::path file = m_folder / "file";
    ASSERT_EQ(WriteFileSafely(file.string(), "12345"), 0);
    EXPECT_EQ(ReadFileLimited(file.string(), 4, bytes), FileReadResult::TooLarge);
    EXPECT_EQ(ReadFileLimited(file.string(), 5, bytes), FileReadResult::Ok);
    EXPECT_EQ(bytes, "12345");
}

// A file whose bytes are written as they are made is checked as one written whole.
TEST_F(SafeFileTest, AFilledFileIsKeptOnlyWhenItsFillerSucceedsWithTheSizeItWrote)
{
    struct Case
    {
        int error;    // what the filler returns
        size_t extra; // bytes it claims beyond those it wrote
        int expected; // what the write returns
    };
    const Case cases[] = {{0, 0, 0}, {0, 1, EIO}, {ENOSPC, 0, ENOSPC}};
    const fs::path path = m_folder / "filled.twm";
    for (const Case& c : cases)
    {
        ASSERT_EQ(WriteFileSafely(path.string(), "old"), 0);
        const FileFiller fill = [&c](int fd, size_t& size)
        {
            size = 3 + c.extra;
            const int written = WriteAllToFd(fd, "new");
            return written != 0 ? written : c.error;
        };
        EXPECT_EQ(WriteFileSafelyWith(path.string(), fill), c.expected);
        EXPECT_EQ(Read(path), c.expected == 0 ? "new" : "old");
        EXPECT_EQ(Entries(), 1u) << "the temporary file is removed";
    }
}

TEST_F(SafeFileTest, AFileReadIntoABufferHoldsItsBytesOrLeavesTheBufferAlone)
{
    const fs::path file = m_folder / "map.twm";
    ASSERT_EQ(WriteFileSafely(file.string(), std::string("a\0b\n", 4)), 0);
    std::unique_ptr<char[]> bytes;
    size_t size = 99;
    EXPECT_EQ(ReadFileLimited(file.string(), 3, bytes, size), FileReadResult::TooLarge);
    EXPECT_EQ(ReadFileLimited((m_folder / "missing").string(), 10, bytes, size), FileReadResult::CannotOpen);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(size, 99u);
    ASSERT_EQ(ReadFileLimited(file.string(), 4, bytes, size), FileReadResult::Ok);
    EXPECT_EQ(std::string(bytes.get(), size), std::string("a\0b\n", 4));
    ASSERT_EQ(WriteFileSafely(file.string(), ""), 0);
    ASSERT_EQ(ReadFileLimited(file.string(), 4, bytes, size), FileReadResult::Ok);
    EXPECT_EQ(size, 0u);
}
