#include "PipedFileWriter.h"

#include "UniqueFd.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

TEST(PipedFileWriter, PiecesArriveWholeAndInOrder)
{
    std::string path = (std::filesystem::temp_directory_path() / "piped.XXXXXX").string();
    const CUniqueFd fd(::mkstemp(path.data()));
    ASSERT_TRUE(fd);
    std::string expected;
    size_t size = 1;
    {
        CPipedFileWriter writer(fd.Get());
        std::string piece;
        for (int i = 0; i < 300; ++i)
        {
            // Pieces of many sizes, some far larger than the buffers handed back.
            piece.assign(size_t(i % 7) * 5000 + 1, char('a' + i % 26));
            expected += piece;
            writer.Write(piece);
        }
        EXPECT_EQ(writer.Finish(size), 0);
    }
    EXPECT_EQ(size, expected.size());
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), expected);
    std::filesystem::remove(path);
}

TEST(PipedFileWriter, TheFirstFailedWriteIsReportedAndNothingMoreIsWritten)
{
    const CUniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full);
    CPipedFileWriter writer(full.Get());
    for (int i = 0; i < 20; ++i)
    {
        std::string piece(1000, 'x');
        writer.Write(piece);
    }
    size_t size = 1;
    EXPECT_EQ(writer.Finish(size), ENOSPC);
    EXPECT_EQ(size, 0u);
}
