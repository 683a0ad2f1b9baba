// The lane map and the DFE tap codec, checked against values typed from the register definitions.
#include "CpsGen2Lanes.h"
#include "CpsGen2PortMap.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

TEST(DfeTapCodec, FieldsSitWhereTheRegisterPutsThem)
{
    struct Case
    {
        DfeTaps taps;
        uint32_t old;
        uint32_t encoded;
    };
    const Case cases[] = {
        {{8, 0, 0, 0, 0, 0}, 0x00000001, 0x10488011},       // the reset value with the load bit
        {{15, 31, -15, 7, -3, 31}, 0x00000000, 0x1F9F0BFE}, // every field at its limit
        {{0, 63, 15, -7, 3, -31}, 0x00000000, 0x00F1FFE0},  // tap 1 is six bits wide
        {{8, 0, 0, 0, 0, 0}, 0xE0000001, 0xF0488011},       // bits 31:29 and bit 0 stay as they were
        {{-1, 64, -16, 8, -4, 32}, 0x00000000, 0x1F9F0FE0}, // out of range: clamped
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(EncodeDfeTaps(c.taps, c.old), c.encoded);
    }
    EXPECT_EQ(DecodeDfeTaps(0x10488010), (DfeTaps{8, 0, 0, 0, 0, 0}));
    EXPECT_EQ(DecodeDfeTaps(0x1F9F0BFE), (DfeTaps{15, 31, -15, 7, -3, 31}));
    EXPECT_EQ(DecodeDfeTaps(0x000007E0)[1], 63);
    EXPECT_EQ(ClampDfeTap(2, -16), -15);
}

// (device, quad configuration word, port) -> (PLL, first lane, last lane), or no lanes.
TEST(CpsGen2PortMap, PortsLanesAndPllsPerQuadValue)
{
    using Place = std::optional<std::tuple<int, int, int>>;
    struct Case
    {
        uint16_t device;
        uint32_t config;
        uint32_t port;
        Place place;
    };
    const Place none;
    const Case cases[] = {
        // 0374h, quad 1 (bits 3:2): value 0 gives ports 1, 5, 9; 1 adds 13; 2 splits 9 and adds 17; 3 gives
        // 13, 17.
        {0x0374, 0x0, 1, {{1, 4, 7}}},
        {0x0374, 0x0, 5, {{5, 20, 23}}},
        {0x0374, 0x0, 9, {{9, 36, 39}}},
        {0x0374, 0x0, 13, none},
        {0x0374, 0x4, 1, {{1, 4, 5}}},
        {0x0374, 0x4, 13, {{1, 6, 7}}},
        {0x0374, 0x8, 9, {{9, 36, 37}}},
        {0x0374, 0x8, 17, {{9, 38, 39}}},
        {0x0374, 0xC, 13, {{1, 6, 6}}},
        {0x0374, 0xC, 17, {{1, 7, 7}}},
        {0x0374, 0xC, 9, {{9, 36, 39}}},
        {0x0374, 0x20, 2, none}, // quad 2 takes only 0 and 1
        {0x0374, 0x10, 14, {{2, 10, 11}}},
        // 0375h: quads 0 and 1 take only 0 and 1; quad 2 (bits 5:4) all four.
        {0x0375, 0x0, 6, {{6, 24, 27}}},
        {0x0375, 0x2, 0, none},
        {0x0375, 0x20, 6, {{6, 24, 25}}},
        {0x0375, 0x20, 10, {{6, 26, 27}}},
        {0x0375, 0x30, 14, {{2, 10, 10}}},
        {0x0375, 0x30, 10, {{2, 11, 11}}},
        // 0377h: every port of quad q on PLL q; 2 gives no ports; 3 four single lanes.
        {0x0377, 0x0, 3, {{3, 12, 15}}},
        {0x0377, 0x40, 3, {{3, 12, 13}}},
        {0x0377, 0x40, 15, {{3, 14, 15}}},
        {0x0377, 0x80, 3, none},
        {0x0377, 0xC0, 7, {{3, 13, 13}}},
        {0x0377, 0xC0, 11, {{3, 15, 15}}},
        // The 1616 family: 4 bits a quad; quad 1 (bits 5:4) holds ports and lanes 4-7 on PLL 2.
        {0x0378, 0x00, 4, {{2, 4, 7}}},
        {0x0378, 0x10, 6, {{2, 6, 7}}},
        {0x0378, 0x20, 7, {{2, 7, 7}}},
        {0x0379, 0x30, 5, {{2, 5, 5}}},
        {0x0379, 0x04, 2, none}, // bits 3:2 are not a quad's field
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.device << " " << c.config << " port " << std::dec << c.port);
        CpsGen2PortMap map{};
        ASSERT_TRUE(BuildCpsGen2PortMap(c.device, c.config, &map));
        const CpsGen2Port& p = map.aPorts[c.port];
        EXPECT_EQ(p.bPresent, c.place.has_value());
        if (p.bPresent && c.place)
            EXPECT_EQ(std::make_tuple(int(p.ucPll), int(p.ucFirstLane), int(p.ucLastLane)), *c.place);
    }
}
