#include "RecordingCanvas.h"
#include "ScriptedPrompt.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Kind = CRecordingCanvas::Kind;

class RegisterDrawTest : public DrawingSwitchesReset
{
protected:
    // Draws reg at (0, 100) and returns how far y advanced.
    int32_t Draw(const CRegister& reg, uint32_t value = 0, const std::string& set = "",
                 bool collapsed = false, int32_t firstSelected = 0, int32_t lastSelected = -1,
                 int32_t selectedField = -1)
    {
        int32_t y = 100;
        reg.Draw(canvas, 0, y, 4, set, 0x100, value, 0xFF000080, collapsed, lastSelected >= 0, firstSelected,
                 lastSelected, selectedField);
        return y - 100;
    }
    std::vector<CRecordingCanvas::Operation> TextsIn(const CanvasRect& rect) const
    {
        std::vector<CRecordingCanvas::Operation> found;
        for (const auto& op : canvas.OfKind(Kind::Text))
        {
            if (op.rect == rect)
                found.push_back(op);
        }
        return found;
    }

    CRecordingCanvas canvas;
};
} // namespace

TEST_F(RegisterDrawTest, HeightsMatchWhatIsDrawn)
{
    struct Case
    {
        int32_t width;
        bool collapsed;
        int32_t height;
    };
    for (const Case& c : {Case{32, false, 236}, Case{8, false, 86}, Case{16, true, 20}})
    {
        CRegister reg;
        reg.SetNumBits(c.width);
        EXPECT_EQ(reg.GetDrawHeight(c.collapsed), c.height);
        canvas.Clear();
        EXPECT_EQ(Draw(reg, 0, "", c.collapsed), c.height) << c.width;
    }
    EXPECT_EQ(CRegister::GetDrawWidth(), 910);
}

TEST_F(RegisterDrawTest, FieldSegmentsCarryValueOnlyWhereTheFieldStarts)
{
    CRegister::SetShowValues(true);
    CRegister reg;
    reg.SetDisplayBase(16);
    reg.AddBitField(MakeField("Port", 4, 11, 1, 0xFF00FF00));
    reg.GetBitField(0)->AddValue("ABh=Short text");
    reg.GetBitField(0)->AddValue("ACh=A description too long");
    reg.GetBitField(0)->AddValue("ADh=\xC3\x9C"
                                 "berlast gr\xC3\xB6\xC3\x9F"
                                 "er"); // 15 characters in 18 bytes
    Draw(reg, 0x0ABC0000);
    // Rows start 34 below the origin; row 0 holds positions 4..7, row 1 positions 8..11.
    const auto first = TextsIn({505, 134, 400, 50});
    const auto second = TextsIn({105, 184, 400, 50});
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].text, "Port [RW]\nABh\n(Short text)");
    EXPECT_EQ(first[0].font, (CanvasFont{"Arial", 10, false}));
    EXPECT_EQ(first[0].horizontal, CanvasAlign::Center);
    EXPECT_EQ(second[0].text, "Port [RW]");
    canvas.Clear();
    Draw(reg, 0x0AC00000);
    EXPECT_EQ(TextsIn({505, 134, 400, 50}).at(0).text, "Port [RW]\nACh") << "long descriptions are left out";
    canvas.Clear();
    Draw(reg, 0x0AD00000);
    EXPECT_EQ(TextsIn({505, 134, 400, 50}).at(0).text, "Port [RW]\nADh\n(\xC3\x9C"
                                                       "berlast gr\xC3\xB6\xC3\x9F"
                                                       "er)");
    canvas.Clear();
    Draw(reg, 0x00100000);
    EXPECT_EQ(TextsIn({505, 134, 400, 50}).at(0).text, "Port [RW]\n1h");
}

TEST_F(RegisterDrawTest, HeaderTexts)
{
    CRegister::SetShowNodeNumber(true);
    struct Case
    {
        int32_t width;
        bool io;
        const char* name;
        const char* title;
        const char* address;
    };
    const Case cases[] = {
        {32, false, "Port %s Control", "  Port 3 Control", "Maintenance Offset: 0x1110  "},
        {8, false, "Byte", "  Byte", "Offset: 0x1010"},
        {32, true, "Window %s", "  Window 3", "Register Address: 0x100000100/0x200  "},
    };
    for (const Case& c : cases)
    {
        CRegister reg;
        reg.SetNumBits(c.width);
        reg.SetMemSpace(c.io);
        reg.SetName(c.name);
        reg.SetOffset(c.width == 8 ? 0x1010 : 0x1010);
        reg.SetLocalAddr(0x100000000ull);
        reg.SetRIOAddr(0x100);
        canvas.Clear();
        Draw(reg, 0, "3");
        EXPECT_EQ(TextsIn({65, 102, 484, 16}).at(0).text, c.title);
        const auto address = TextsIn({549, 102, 324, 16}).at(0);
        EXPECT_EQ(address.text, c.address);
        EXPECT_EQ(address.horizontal, CanvasAlign::Far);
        EXPECT_EQ(TextsIn({5, 102, 60, 16}).at(0).text, "Node 5");
    }
    CRegister::SetShowValues(true);
    CRegister reg;
    canvas.Clear();
    Draw(reg, 0xDEADBEEF);
    EXPECT_EQ(TextsIn({65, 102, 484, 16}).at(0).text, "  ?= 0xDEADBEEF");
    EXPECT_TRUE(canvas.OfKind(Kind::Image).empty()) << "buttons are off";
}

TEST_F(RegisterDrawTest, RulerAndRowLabelsFollowTheBitOrder)
{
    CRegister reg;
    reg.SetNumBits(16);
    reg.SetBitOrder(true);
    Draw(reg);
    EXPECT_EQ(TextsIn({5, 118, 100, 16}).at(0).text, "Bits");
    EXPECT_EQ(TextsIn({105, 118, 100, 16}).at(0).text, "7");
    EXPECT_EQ(TextsIn({805, 118, 100, 16}).at(0).text, "0");
    EXPECT_EQ(TextsIn({5, 134, 100, 50}).at(0).text, "15:08");
    EXPECT_EQ(TextsIn({5, 184, 100, 50}).at(0).text, "07:00");
    reg.SetBitOrder(false);
    canvas.Clear();
    Draw(reg);
    EXPECT_EQ(TextsIn({105, 118, 100, 16}).at(0).text, "0");
    EXPECT_EQ(TextsIn({5, 184, 100, 50}).at(0).text, "08:15");
}

TEST_F(RegisterDrawTest, SelectionAndButtons)
{
    CRegister::SetHeaderButtonBitmaps(239, 175, 176);
    CRegister reg;
    reg.SetNumBits(8);
    reg.AddBitField(MakeField("A", 0, 3));
    reg.AddBitField(MakeField("B", 4, 7));
    Draw(reg, 0, "", false, 6, 31, 1);
    std::vector<CanvasRect> overlay;
    for (const auto& op : canvas.OfKind(Kind::Fill))
    {
        if (op.color == 0x80ADD8E6)
            overlay.push_back(op.rect);
    }
    EXPECT_EQ(overlay, (std::vector<CanvasRect>{{705, 134, 100, 50}, {805, 134, 100, 50}}))
        << "positions beyond an 8-bit register are not covered";
    bool thickOutline = false;
    for (const auto& op : canvas.OfKind(Kind::Outline))
        thickOutline |= op.penWidth == 2 && op.rect == CanvasRect{506, 135, 399, 49};
    EXPECT_TRUE(thickOutline);
    const auto images = canvas.OfKind(Kind::Image);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].imageId, 175);
    EXPECT_EQ(images[0].rect, (CanvasRect{873, 102, 16, 16}));
    EXPECT_EQ(images[1].imageId, 239);
    canvas.Clear();
    Draw(reg, 0, "", true);
    EXPECT_EQ(canvas.OfKind(Kind::Image).at(0).imageId, 176);
}

TEST_F(RegisterDrawTest, DrawingNeverAsksAnything)
{
    CScriptedPrompt prompt;
    CRegister::SetShowValues(true);
    CRegister reg;
    reg.AddBitField(MakeField("F", 0, 31));
    reg.GetBitField(0)->AddValue("not a number=x");
    reg.SetName(std::string(300, 'n'));
    for (int i = 0; i < 3; ++i)
        Draw(reg);
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_EQ(TextsIn({65, 102, 484, 16}).at(0).text.size(), 255u) << "texts are limited";
}

TEST(RegisterHitTest, PointsAreClassified)
{
    CRegister reg;
    reg.AddBitField(MakeField("A", 0, 3));
    reg.AddBitField(MakeField("B", 4, 15));
    struct Case
    {
        int32_t px, py;
        bool result;
        bool title, collapse, close, header, cell, label;
        int32_t field, position;
    };
    const Case cases[] = {
        {10, 3, false, false, false, false, false, false, false, 0, 0}, // above the header
        {4, 10, false, false, false, false, false, false, false, 0, 0}, // left of it
        {100, 10, true, true, false, false, true, false, false, 0, 0},
        {880, 10, true, false, true, false, true, false, false, 0, 0},
        {900, 10, true, false, false, true, true, false, false, 0, 0},
        {912, 10, false, false, false, false, true, false, false, 0, 0},
        {300, 25, true, false, false, false, true, false, false, 0, 0}, // ruler
        {50, 36 + 60, true, false, false, false, false, false, true, 0, 1},
        {105 + 5, 40, true, false, false, false, false, true, false, 0, 0},
        {805 + 5, 40 + 50, true, false, false, false, false, true, false, 1, 15},
        {805 + 5, 40 + 100, true, false, false, false, false, true, false, -1, 23}, // no field there
        {907, 40, false, false, false, false, false, false, false, 0, 0},           // right of the last cell
        {300, 40 + 200, false, false, false, false, false, false, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        RegisterHitInfo hit;
        hit.onTitle = true; // cleared by the test
        EXPECT_EQ(reg.HitTest(c.px, c.py, hit), c.result) << c.px << "," << c.py;
        EXPECT_EQ(hit.onTitle, c.title) << c.px << "," << c.py;
        EXPECT_EQ(hit.onCollapseButton, c.collapse) << c.px << "," << c.py;
        EXPECT_EQ(hit.onCloseButton, c.close) << c.px << "," << c.py;
        EXPECT_EQ(hit.inHeader, c.header) << c.px << "," << c.py;
        EXPECT_EQ(hit.onBitCell, c.cell) << c.px << "," << c.py;
        EXPECT_EQ(hit.onRowLabel, c.label) << c.px << "," << c.py;
        EXPECT_EQ(hit.fieldIndex, c.field) << c.px << "," << c.py;
        EXPECT_EQ(hit.bitPositionOrRow, c.position) << c.px << "," << c.py;
    }
}
