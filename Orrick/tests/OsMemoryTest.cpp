#include "OsMemory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr uint32_t kBase = 0x10000;
constexpr uint32_t kSize = 0x10000;

// A small DRAM window inside a regular file that stands in for the memory device.
class OsMemoryWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = ::testing::TempDir() + "osmemory-" + std::to_string(getpid());
        const int fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        ASSERT_EQ(ftruncate(fd, kBase + kSize), 0);
        close(fd);
        osSetMemoryDevice(m_path.c_str());
        osSetDramWindow(kBase, kSize);
        testing::internal::CaptureStderr();
        ASSERT_EQ(osMemoryInit(), 0);
        testing::internal::GetCapturedStderr();
    }

    void TearDown() override
    {
        osMemoryCleanup();
        unlink(m_path.c_str());
    }

    // The free list as the last dump shows it: "start/size" per chunk.
    template <typename F>
    static std::vector<std::string> FreeListAfter(F step)
    {
        testing::internal::CaptureStderr();
        step();
        DumpFreeMem();
        const std::string err = testing::internal::GetCapturedStderr();
        std::vector<std::string> chunks;
        const size_t last = err.rfind("Available DRAM");
        unsigned start = 0, size = 0;
        for (size_t at = err.find("Start:", last); at != std::string::npos; at = err.find("Start:", at + 1))
            if (std::sscanf(err.c_str() + at, "Start:%x Size:%x", &start, &size) == 2)
                chunks.push_back(std::to_string(start - kBase) + "/" + std::to_string(size));
        return chunks;
    }

    static uint32_t Physical(const void* p)
    {
        uint32_t physical = 0;
        osGetPhysicalAddress(p, &physical);
        return physical - kBase;
    }

    std::string m_path;
};

TEST(FindAvailableWindow, AlignsTheStartAndChecksTheFit)
{
    struct
    {
        uint32_t start, size, request, alignment, expected;
    } cases[] = {
        {0x1001, 0x100, 0x10, 32, 0x1020},
        {0x1000, 0x100, 0x100, 32, 0x1000},
        {0x1001, 0x100, 0xF0, 32, ~0u},
        {0x1000, 0x1000, 0xFFFFF800, 32, ~0u}, // would wrap around in 32 bits
        {0xFFFFFFF1, 0xE, 1, 32, ~0u},         // rounding up would wrap around to 0
        {0x1010, 0x100, 0x10, 0x30, 0x1010},   // only the lowest set bit of the alignment counts
    };
    for (const auto& k : cases)
        EXPECT_EQ(FindAvailableWindow(k.start, k.size, k.request, k.alignment), k.expected)
            << std::hex << k.start;
}

TEST_F(OsMemoryWindow, InitFillsTheWindowWith55h)
{
    std::vector<uint8_t> bytes(kSize);
    const int fd = open(m_path.c_str(), O_RDONLY);
    ASSERT_EQ(pread(fd, bytes.data(), kSize, kBase), static_cast<ssize_t>(kSize));
    close(fd);
    EXPECT_EQ(bytes, std::vector<uint8_t>(kSize, 0x55));
    EXPECT_EQ(FreeListAfter([] {}), (std::vector<std::string>{"0/65536"}));
}

TEST_F(OsMemoryWindow, AllocatesFirstFitSplitsAndMergesOnFree)
{
    void* a = nullptr;
    void* b = nullptr;
    void* c = nullptr;
    // A chunk that starts on the alignment shrinks from the front.
    EXPECT_EQ(FreeListAfter([&] { a = osAllocateContiguousMemory(0x10); }),
              (std::vector<std::string>{"16/65520"}));
    EXPECT_EQ(Physical(a), 0u);
    // One that does not is split around the aligned window.
    EXPECT_EQ(FreeListAfter([&] { b = osAllocateContiguousMemory(0x20); }),
              (std::vector<std::string>{"16/16", "64/65472"}));
    EXPECT_EQ(Physical(b), 0x20u);
    c = osAllocateContiguousMemory(0x40);
    EXPECT_EQ(Physical(c), 0x40u);

    // b fills the gap between the chunks before and after it: one chunk is left there.
    EXPECT_EQ(FreeListAfter([&] { osFreeContiguousMemory(c, 0x40); }),
              (std::vector<std::string>{"16/16", "64/65472"}));
    EXPECT_EQ(FreeListAfter([&] { osFreeContiguousMemory(b, 0x20); }),
              (std::vector<std::string>{"16/65520"}));
    // A block before the first chunk becomes the new head, then merges with it.
    EXPECT_EQ(FreeListAfter([&] { osFreeContiguousMemory(a, 0x10); }), (std::vector<std::string>{"0/65536"}));
}

TEST_F(OsMemoryWindow, FreeInsertsBeforeAndAppendsAfter)
{
    void* a = osAllocateContiguousMemory(0x20);
    void* b = osAllocateContiguousMemory(0x20);
    void* rest = osAllocateContiguousMemory(kSize - 0x40);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(FreeListAfter([&] { osFreeContiguousMemory(rest, kSize - 0x40); }),
              (std::vector<std::string>{"64/65472"}));
    EXPECT_EQ(FreeListAfter([&] { osFreeContiguousMemory(a, 0x20); }),
              (std::vector<std::string>{"0/32", "64/65472"}));
    EXPECT_EQ(FreeListAfter([&] { osFreeContiguousMemory(b, 0x20); }), (std::vector<std::string>{"0/65536"}));
}

TEST_F(OsMemoryWindow, ReportsNoMemoryWhenNothingFits)
{
    testing::internal::CaptureStderr();
    errno = 0;
    EXPECT_EQ(osAllocateContiguousMemory(kSize + 0x20), nullptr);
    EXPECT_EQ(errno, ENOMEM);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unable to allocate window.  No memory available."),
              std::string::npos);
}

} // namespace
