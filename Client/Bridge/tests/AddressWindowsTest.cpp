#include "PortStatusFixture.h"
#include "SimTsi721Bridge.h"
#include "TransWindowGraphLogic.h"
#include "VavozPCIeToSRIOLogic.h"
#include "VavozSRioToPCIeLogic.h"

#include <gtest/gtest.h>

namespace
{
using Graph = CTransWindowGraphLogic;
using Outbound = CVavozPCIeToSRIOLogic;
using Inbound = CVavozSRioToPCIeLogic;

CUInt128 Big(uint64_t low, uint32_t ext = 0)
{
    return CUInt128(static_cast<uint32_t>(low), static_cast<uint32_t>(low >> 32), ext, 0);
}

TEST(TransWindowGraph, GeometryAndHitsIncludingEmptyAndHugeSpans)
{
    Graph graph;
    graph.SetSize(420, 120); // plot 10..410, mid 60
    graph.SetCount(true, 3);
    graph.SetCount(false, 2);
    graph.SetRange(true, 0, Big(0x1000), Big(0x1000));
    graph.SetRange(true, 1, Big(0x2000), Big(0x2000));
    graph.Show(true, 0, true);
    graph.Show(true, 1, true);
    EXPECT_EQ(graph.Mid(), 60);
    struct Case
    {
        bool upper;
        int index, x0, x1, y;
    };
    // Upper span 1000h..4000h: 3000h over 400 pixels.
    for (const Case& c : {Case{true, 0, 10, 143, 57}, Case{true, 1, 143, 410, 54}})
    {
        const Graph::Line line = graph.LineOf(c.upper, c.index);
        EXPECT_EQ(line.x0, c.x0);
        EXPECT_EQ(line.x1, c.x1);
        EXPECT_EQ(line.y, c.y);
    }
    // A lower list of one empty range: a span of 0 draws at the left, without dividing.
    graph.Show(false, 1, true);
    EXPECT_EQ(graph.LineOf(false, 1).x0, 10);
    EXPECT_EQ(graph.LineOf(false, 1).y, 66);
    // Ranges near 2^66 keep their places.
    graph.SetRange(false, 0, Big(0, 0), Big(0, 2));
    graph.SetRange(false, 1, Big(0, 2), Big(0xFFFFFFFFFFFFFFFF, 1));
    graph.Show(false, 0, true);
    EXPECT_EQ(graph.LineOf(false, 0).x1, 210);
    EXPECT_EQ(graph.LineOf(false, 1).x1, 410);
    // Hits: bands of 5 rows, at least 5 pixels wide, the upper list first.
    struct HitCase
    {
        int x, y;
        bool hit, upper;
        int index;
    };
    for (const HitCase& h : {HitCase{12, 55, true, true, 0}, HitCase{12, 51, false, false, 0},
                             HitCase{200, 53, true, true, 1}, HitCase{300, 64, true, false, 1},
                             HitCase{12, 61, true, false, 0}, HitCase{12, 60, false, false, 0}})
    {
        const auto hit = graph.HitTest(h.x, h.y);
        ASSERT_EQ(hit.has_value(), h.hit) << h.x << "," << h.y;
        if (hit)
        {
            EXPECT_EQ(hit->upper, h.upper) << h.x << "," << h.y;
            EXPECT_EQ(hit->index, h.index) << h.x << "," << h.y;
        }
    }
}

TEST(AddressWindowCodecs, BarsWindowsAndColours)
{
    // BAR 2/3 of type 10b takes its high word; type 00b does not.
    EXPECT_EQ(Outbound::DecodeBar(2, 0xC0000004, 0x1, 0x80000140).start, 0x1C0000000ull);
    EXPECT_EQ(Outbound::DecodeBar(2, 0xC0000000, 0x1, 0x80000140).start, 0xC0000000ull);
    EXPECT_EQ(Outbound::DecodeBar(2, 0xC0000000, 0x1, 0x80000140).size, 1ull << 20);
    EXPECT_FALSE(Outbound::DecodeBar(0, 0, 0, 0x80000060).valid); // a size code below 7
    const uint32_t valid[3] = {0x80000001, 0, 19u << 8};
    const uint32_t invalid[3] = {1, 0, 20u << 8};
    EXPECT_EQ(Outbound::DecodeWindow(valid).size, 1ull << 34);
    EXPECT_EQ(Outbound::DecodeWindow(valid).end, 0x80000000ull + (1ull << 34) - 1);
    EXPECT_EQ(Outbound::SizeText(Outbound::DecodeWindow(invalid)), "Invalid");

    std::array<Outbound::Range, 4> bars{};
    bars[2] = Outbound::DecodeBar(2, 0x80000000, 0, 0x80000000 | 28 << 4); // 8000_0000h, 256 MiB
    bars[3] = Outbound::DecodeBar(3, 0xA0000000, 0, 0x80000000 | 28 << 4);
    std::array<Outbound::Range, 8> windows{};
    const uint32_t inBar2[3] = {0x80000001, 0, 5u << 8}; // 1 MiB at 8000_0000h
    const uint32_t inBar3[3] = {0xA0000001, 0, 5u << 8};
    const uint32_t overlapA[3] = {0x81000001, 0, 5u << 8}; // two overlapping windows in BAR 2/3
    const uint32_t overlapB[3] = {0x81080001, 0, 4u << 8};
    const uint32_t outside[3] = {0xC0000001, 0, 0};
    windows[0] = Outbound::DecodeWindow(inBar2);
    windows[1] = Outbound::DecodeWindow(inBar3);
    windows[2] = Outbound::DecodeWindow(overlapA);
    windows[3] = Outbound::DecodeWindow(overlapB);
    windows[4] = Outbound::DecodeWindow(outside);
    Outbound::Colour(bars, windows);
    EXPECT_EQ(windows[0].colour, 0x00FF00u);
    EXPECT_EQ(windows[1].colour, 0xFF0000u);
    EXPECT_EQ(windows[2].colour, Outbound::kRed);
    EXPECT_EQ(windows[3].colour, Outbound::kRed);
    EXPECT_EQ(windows[4].colour, Outbound::kRed);
    EXPECT_EQ(bars[2].colour, 0x00FF00u);

    const Outbound::Zone other = Outbound::DecodeZone({0x00000102, 0, 0});
    EXPECT_EQ(Outbound::kZoneTypes[static_cast<size_t>(other.type)], std::string("Other"));
    const Outbound::Zone maint = Outbound::DecodeZone({0x00ABC232, 0, 0x05010123});
    EXPECT_TRUE(maint.maintenance);
    EXPECT_EQ(maint.maintOffset, 0xABC000u);
    EXPECT_EQ(maint.readCrf, 1u);
    EXPECT_EQ(maint.writeCrf, 1u);
    EXPECT_EQ(maint.hopCount, 5u);
    EXPECT_EQ(maint.destId, 0x0123u);
    EXPECT_EQ(Outbound::DecodeZone({0, 0, 0x00000123}).destId, 0x23u); // 8-bit transport
}

class AddressWindows : public PortStatusFixture
{
protected:
    CSimTsi721ZoneLut& Lut() { return static_cast<CSimTsi721Bridge&>(*fabric->PE(2).Family()).ZoneLut(); }
};

TEST_F(AddressWindows, ZonesGoThroughTheLookupTableAndAPCIeAddressTranslates)
{
    // BAR 2/3 at 8000_0000h (256 MiB), window 1 at 8010_0000h (1 MiB), its zone 1 to ID 21h at 66-bit
    // 2_0000_0001_2345_6000h.
    SetRegister(2, 0x70018, 0x80000000);
    SetRegister(2, 0x70448, 0x80000000 | 28 << 4);
    SetRegister(2, 0x40020, 0x80100001);
    SetRegister(2, 0x40028, 5u << 8);
    Outbound logic(Hal(), model, Connected(), UseRoutingTables());
    logic.SetTarget(&PE(2));
    ASSERT_TRUE(logic.Refresh());
    EXPECT_EQ(logic.EditZone(1, 1, Outbound::ZoneField::Address, "2_0000_0001_2345_6000h"), "");
    EXPECT_EQ(logic.EditZone(1, 1, Outbound::ZoneField::DestId, "21h"), "");
    EXPECT_TRUE(logic.ChooseZoneType(1, 1, 1));
    Outbound::Zone zone;
    ASSERT_TRUE(logic.ReadZone(1, 1, zone));
    EXPECT_EQ(zone.words, (std::array<uint32_t, 3>{0x23456101, 0x00000001, 0x00080021}));

    const Outbound::Translation t = logic.Translate("8012_0010h"); // zone 1 spans 8012_0000h..8013_FFFFh
    EXPECT_EQ(t.bar, "2/3");
    EXPECT_EQ(t.window, "1");
    EXPECT_EQ(t.zone, "1");
    EXPECT_EQ(t.fields.type, "NREAD / NWRITE");
    EXPECT_EQ(t.fields.address, "2_0000_0001_2345_6000h");
    EXPECT_EQ(t.fields.destId, "21h");
    EXPECT_EQ(logic.Translate("9000_0000h").bar, "?");
    EXPECT_EQ(logic.Translate("x").error, "Invalid Query address value.");

    struct Refusal
    {
        Outbound::ZoneField field;
        const char* text;
        const char* message;
    };
    for (const Refusal& r :
         {Refusal{Outbound::ZoneField::ReadCrf, "2", "Invalid Zone Read CRF.  Must be 0 or 1."},
          Refusal{Outbound::ZoneField::WriteCrf, "2", "Invalid Zone Write CRF.  Must be 0 or 1."},
          Refusal{Outbound::ZoneField::HopCount, "256", "Invalid Zone Hop Count.  Must be 0 - 255."},
          Refusal{Outbound::ZoneField::DestId, "1_0000h", "Invalid Zone DevID.  Must be 0 - 65535."},
          Refusal{Outbound::ZoneField::Address, "1234h",
                  "Invalid Zone Translation Address.  Must be a multiple of 1000h below "
                  "4_0000_0000_0000_0000h."}})
        EXPECT_EQ(logic.EditZone(1, 1, r.field, r.text), r.message);
    ASSERT_TRUE(logic.ReadZone(1, 1, zone));
    EXPECT_EQ(zone.words[0], 0x23456101u); // nothing written

    Lut().SetBusyReads(2); // clears on the third read
    EXPECT_TRUE(logic.ReadZone(1, 1, zone));
    Lut().SetBusyStuck(true);
    EXPECT_FALSE(logic.ReadZone(1, 1, zone));
    EXPECT_FALSE(logic.ChooseZoneType(1, 1, 0));
}

TEST_F(AddressWindows, WindowAndBarEditsCheckTheirSizes)
{
    Outbound logic(Hal(), model, Connected(), UseRoutingTables());
    logic.SetTarget(&PE(2));
    EXPECT_EQ(logic.EditWindowSize(0, "4000h"),
              "Invalid size value.  Must be a power of 2 between 2^15 and 2^34.");
    EXPECT_EQ(logic.EditWindowSize(0, "8001h"),
              "Invalid size value.  Must be a power of 2 between 2^15 and 2^34.");
    EXPECT_EQ(logic.EditWindowSize(0, "?"), "Invalid size value.");
    EXPECT_EQ(logic.EditWindowSize(0, "4_0000_0000h"), "");
    EXPECT_EQ(Register(2, 0x40008) >> 8 & 0x1F, 19u);
    EXPECT_EQ(logic.EditBarSize(0, "1_0000_0000h"),
              "Invalid size value.  Must be a power of 2 between 2^7 and 2^31.");
    EXPECT_EQ(logic.EditBarSize(2, "40h"), "Invalid size value.  Must be a power of 2 between 2^7 and 2^63.");
    prompt.QueueAnswer(IDNO);
    EXPECT_EQ(logic.EditBarSize(0, "8000_0000h"), "");
    EXPECT_EQ(Register(2, 0x70440), 0u); // declined: nothing written
    prompt.QueueAnswer(IDYES);
    EXPECT_EQ(logic.EditBarSize(0, "8000_0000h"), "");
    EXPECT_EQ(Register(2, 0x70440), 31u << 4);

    // On the bridge Tarnwick is connected through, a window edit asks first.
    Outbound local(Hal(), model, Connected(), UseRoutingTables());
    local.SetTarget(&PE(0));
    prompt.Clear();
    prompt.QueueAnswer(IDNO);
    EXPECT_EQ(local.EditWindowStart(0, "1_0000_0000h"), "");
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{Outbound::kDriverWindowQuestion});
    EXPECT_EQ(Register(0, 0x40004), 0u);
}

TEST_F(AddressWindows, InboundWindowsAlignTranslateAndAreReleasedByTheirOwner)
{
    {
        Inbound logic(Hal(), model, Connected(), UseRoutingTables());
        logic.SetTarget(&PE(2));
        EXPECT_EQ(Inbound::SizeText(0), "1000h");
        EXPECT_EQ(Inbound::SizeText(22), "4_0000_0000h");
        EXPECT_EQ(logic.Enable(0, "1_4000h", 3, "0"), "Invalid sRIO Start Address.  Must be Size aligned.");
        EXPECT_EQ(logic.Enable(0, "1_0000h", 3, "?"), "Invalid translation address value.");
        EXPECT_EQ(logic.Enable(0, "1_0000h", 3, "9000_0000h"), "");
        EXPECT_EQ(Register(2, 0x29000), 0x10001u);
        EXPECT_EQ(Register(2, 0x29008) >> 8 & 0x1F, 3u);
        EXPECT_EQ(Register(2, 0x2900C), 0x90000000u);
        EXPECT_EQ(logic.EndText(0), "1_7FFFh");
        EXPECT_EQ(logic.Translate("1_7FFFh").translated, "9000_7FFFh");
        EXPECT_EQ(logic.Translate("1_7FFFh").window, "0");
        EXPECT_EQ(logic.Translate("1_8000h").window, "?");
        EXPECT_EQ(logic.Enable(1, "3_0000_0000_0000_0000h", 22, "0"), "");
        EXPECT_EQ(logic.RowOf(1).start.Word(2), 3u);
        EXPECT_EQ(logic.Translate("3_0000_0000_0000_0010h").translated, "10h");
        SetRegister(2, 0x29040, 0x20001); // a window someone else enabled
    }
    EXPECT_EQ(Register(2, 0x29000) & 1, 0u);
    EXPECT_EQ(Register(2, 0x29020) & 1, 0u);
    EXPECT_EQ(Register(2, 0x29040) & 1, 1u);

    // Through the driver on the link's own bridge: the driver picks the PCIe address.
    Inbound local(Hal(), model, Connected(), UseRoutingTables());
    local.SetTarget(&PE(0));
    EXPECT_EQ(local.Enable(2, "10_0000h", 8, ""), "");
    EXPECT_EQ(local.TranslatedText(2), "41_0000_0000h");
    EXPECT_EQ(local.Enable(3, "0", 20, ""),
              "The driver maps inbound windows of at most 8000_0000h bytes on this system.");
    EXPECT_TRUE(local.Disable(2));
    EXPECT_FALSE(local.RowOf(2).enabled);
}
} // namespace
