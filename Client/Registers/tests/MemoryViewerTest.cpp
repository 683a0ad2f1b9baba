// The memory viewer on the host and on an endpoint of the simulated fabric through the real CRioHal:
// how Start and Size are read, what is read and written, and that an edit never leaves the block.
#include "MemoryViewer.h"
#include "RioHal.h"
#include "SimulatedFabric.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{
// Checks the viewer from two sides: its own texts, buffer and results, and the simulated memory
// read through Probe, which does not pass through the viewer. Bind selects a PE by zero-based
// number and destination ID, Load reads a block into the buffer, and WriteEdited changes bytes at
// offsets into that block, so a test binds first and loads before it edits. The host's own memory
// and the memory served over the fabric are separate stores, and the tests check that an edit
// lands in the right one.
class MemoryViewerTest : public SimulatedFabric
{
protected:
    void SetUp() override
    {
        SimulatedFabric::SetUp();
        viewer.Reset(1);
    }
    std::vector<uint8_t> Remote(uint64_t address, size_t count)
    {
        return Probe().RioMemory().Read(address, count);
    }

    CMemoryViewer viewer{*CRioHal::GetInstance()};
};
} // namespace

TEST_F(MemoryViewerTest, StartAndSizeAreRoundedAndChecked)
{
    viewer.Bind(2, 5);
    struct Case
    {
        const char* start;
        const char* size;
        CMemoryViewer::LoadResult result;
        const char* startShown;
        const char* sizeShown;
        const char* endShown;
    };
    using R = CMemoryViewer::LoadResult;
    // Start and size are rounded to the nearest multiple of 4, halves up: 1001h gives 1000h, 1002h
    // gives 1004h, size 5 gives 4, and size 1 gives 0, which is refused. The size is capped at
    // 1000h. The end shown is start + size - 1, so 1004h with 10h ends at 1013h. A start that
    // would round past the 64-bit top, or a block that would run over it, is refused as well.
    const Case cases[] = {
        {"1001h", "10h", R::Loaded, "1000h", "10h", "100fh"},
        {"1002h", "10h", R::Loaded, "1004h", "10h", "1013h"},
        {"0", "6", R::Loaded, "0h", "8h", "7h"},
        {"0", "5", R::Loaded, "0h", "4h", "3h"},
        {"2000h", "5000h", R::Loaded, "2000h", "1000h", "2fffh"},
        {"0", "FFFFFFFFh", R::Loaded, "0h", "1000h", "fffh"}, // no wrap to 0 past the limit
        {"0", "1", R::Refused, "", "", ""},
        {"0", "0", R::Refused, "", "", ""},
        {"FFFFFFFFFFFFFFFEh", "4", R::Refused, "", "", ""},
        {"FFFFFFFFFFFFFFF0h", "20h", R::Refused, "", "", ""},
        {"", "4", R::Nothing, "", "", ""},
        {"12G", "4", R::BadStart, "", "", ""},
        {"0", "x", R::BadSize, "", "", ""},
    };
    for (const Case& c : cases)
    {
        CMemoryViewer fresh{*CRioHal::GetInstance()};
        fresh.Bind(2, 5);
        EXPECT_EQ(fresh.Load(c.start, c.size), c.result) << c.start << " " << c.size;
        if (c.result != R::Loaded)
            continue;
        EXPECT_EQ(fresh.StartText(), c.startShown) << c.start;
        EXPECT_EQ(fresh.SizeText(), c.sizeShown) << c.size;
        EXPECT_EQ(fresh.EndText(), c.endShown) << c.start;
    }
    // The prompts of all rows are pooled, so this shows that each message appeared, not which row
    // raised it.
    std::vector<std::string> texts = prompt.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Size is too large.  It has been adjusted to the maximum allowed."),
              texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "The size rounds to 0 bytes.  Enter a size of at least 2 bytes."),
              texts.end());
}

TEST_F(MemoryViewerTest, AnEndpointsMemoryIsReadAndEditedByteWide)
{
    std::vector<uint8_t> bytes(32);
    std::iota(bytes.begin(), bytes.end(), uint8_t{0x40});
    Probe().RioMemory().Write(0x8000, bytes.data(), bytes.size());
    viewer.Bind(2, 5);
    EXPECT_EQ(viewer.Title(), "Memory Editor - Node 3");
    ASSERT_EQ(viewer.Load("8000h", "20h"), CMemoryViewer::LoadResult::Loaded);
    EXPECT_EQ(viewer.Buffer(), bytes);

    const uint8_t changed = 0xA5;
    // Offset 3 is address 8003h; the neighbours 42h and 44h must survive, so one edited byte may
    // not disturb the rest of its word.
    ASSERT_TRUE(viewer.WriteEdited(3, &changed, 1));
    EXPECT_EQ(Remote(0x8000, 5), (std::vector<uint8_t>{0x40, 0x41, 0x42, 0xA5, 0x44}));
    EXPECT_EQ(viewer.Buffer()[3], 0xA5);

    // Typing at the end of the block, or a range leaving it, writes nothing.
    EXPECT_FALSE(viewer.WriteEdited(32, &changed, 1));
    // Offset 31 is the last byte of the block, so the second of these two bytes would land at
    // 8020h; the call fails instead of being cut to one byte.
    EXPECT_FALSE(viewer.WriteEdited(31, bytes.data(), 2));
    EXPECT_EQ(Remote(0x8020, 1), std::vector<uint8_t>{0});
    EXPECT_EQ(viewer.Buffer().size(), 32u);
}

TEST_F(MemoryViewerTest, TheHostsOwnMemoryIsReadWithTheItemSize)
{
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Probe().Memory().Write(0x100, bytes, 8);
    viewer.Bind(0, CMemoryViewer::kHostDestID);
    viewer.SetItemBytes(2);
    ASSERT_EQ(viewer.Load("100h", "8"), CMemoryViewer::LoadResult::Loaded) << prompt.LastText();
    EXPECT_EQ(viewer.Buffer(), std::vector<uint8_t>(bytes, bytes + 8));
    const uint8_t changed = 0xEE;
    // A single byte can be edited although the item size is 2; offset 7 is address 107h.
    ASSERT_TRUE(viewer.WriteEdited(7, &changed, 1));
    EXPECT_EQ(Probe().Memory().Read(0x107, 1), std::vector<uint8_t>{0xEE});
    EXPECT_TRUE(Remote(0x107, 1) == std::vector<uint8_t>{0}); // not NWRITE
}

TEST_F(MemoryViewerTest, ConfigureRefusesOversizeBlocksAndOddWordSizes)
{
    EXPECT_TRUE(CMemoryViewer::ConfigureAccepted(4096, 4));
    EXPECT_FALSE(CMemoryViewer::ConfigureAccepted(4097, 4));
    EXPECT_FALSE(CMemoryViewer::ConfigureAccepted(16, 3));
    EXPECT_EQ(viewer.Title(), "Tarnwick Memory Window 1");
    EXPECT_EQ(viewer.SizeText(), "1000h");
}
