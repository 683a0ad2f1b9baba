// The hex editor's model: typing, caret walks, row texts, hit tests, the clipboard bounds, the
// fixed-length mode and the keys.
#include "HexEditModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
CHexEditModel ModelWith(std::vector<uint8_t> bytes, int digits = 2)
{
    CHexEditModel model;
    model.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    model.SetItemSize(digits);
    model.SetItemsPerRow(0);
    return model;
}
} // namespace

TEST(HexEditModel, TypingTwoDigitsInByteModeMakesOneByteAndTwoChanges)
{
    CHexEditModel model = ModelWith({0x00, 0x00});
    auto first = model.Type('4');
    auto second = model.Type('1');
    ASSERT_TRUE(first && second);
    EXPECT_EQ(model.Data()[0], 0x41);
    EXPECT_EQ(first->code, 1);
    EXPECT_EQ(first->offset, 0u);
    EXPECT_EQ(second->code, 0x8001);
    EXPECT_EQ(second->offset, 0u);
    EXPECT_EQ(model.Caret(), 1u);
    EXPECT_FALSE(model.Type('g'));
}

TEST(HexEditModel, LittleEndianCaretWalksTheItemsFromTheirHighByte)
{
    struct Case
    {
        int digits;
        uint32_t start;
        std::vector<uint32_t> walk; // the byte typed at each completed pair of digits
        uint32_t end;
    };
    for (const Case& c : {Case{4, 1, {1, 0}, 3}, Case{8, 3, {3, 2, 1, 0}, 7}})
    {
        CHexEditModel model = ModelWith(std::vector<uint8_t>(16, 0), c.digits);
        model.SetCaret(c.start, CHexEditModel::Column::Hex);
        for (uint32_t expected : c.walk)
        {
            ASSERT_EQ(model.Caret(), expected) << c.digits;
            model.Type('A');
            model.Type('5');
        }
        EXPECT_EQ(model.Caret(), c.end) << c.digits;
    }
}

TEST(HexEditModel, RowTextsFollowItemSizeByteOrderAndAddressDigits)
{
    CHexEditModel model = ModelWith({0x34, 0x12, 0x7F, 0x41}, 4);
    EXPECT_EQ(model.ItemsText(0), "1234 417F ");
    model.SetBigEndian(true);
    EXPECT_EQ(model.ItemsText(0), "3412 7F41 ");
    model.SetItemSize(2);
    model.ShowCharColumn(true);
    EXPECT_EQ(model.CharsText(0), "4..A"); // 12h and 7Fh are no characters

    std::vector<uint8_t> bytes(16, 0);
    for (uint64_t base : {0x100000000ull, 0xFFFFFFFFFull})
    {
        model.SetData(bytes.data(), 16, base);
        EXPECT_EQ(model.AddressText(0), base == 0x100000000ull ? "100000000" : "fffffffff");
    }
}

TEST(HexEditModel, ScrollRowsCountAPartialLastRow)
{
    EXPECT_EQ(ModelWith(std::vector<uint8_t>(17, 0)).RowCount(), 2u);
    EXPECT_EQ(ModelWith(std::vector<uint8_t>(32, 0)).RowCount(), 2u);
    EXPECT_EQ(ModelWith({}).RowCount(), 1u);
}

TEST(HexEditModel, HitTestCountsLittleEndianDigitsFromTheItemEnd)
{
    CHexEditModel model = ModelWith(std::vector<uint8_t>(32, 0), 4);
    CHexEditModel::Column column;
    bool rowEnd = false;
    double hex = model.HexColumnCell();
    EXPECT_EQ(model.HitTest(hex + 0.2, 0, 0, column, rowEnd), 1u); // leftmost digits: the high byte
    EXPECT_EQ(model.HitTest(hex + 2.2, 0, 0, column, rowEnd), 0u);
    EXPECT_EQ(model.HitTest(hex + 4.2, 0, 0, column, rowEnd), 3u); // the blank goes to the next item
    EXPECT_EQ(model.HitTest(hex + 5.2, 1, 0, column, rowEnd), 16u + 3u);
    EXPECT_EQ(column, CHexEditModel::Column::Hex);
}

TEST(HexEditModel, PasteBoundsTheBinaryCountByTheDataThereIs)
{
    CHexEditModel model = ModelWith({1, 2});
    std::vector<uint8_t> clip = {0xA, 0xB, 0xC};
    EXPECT_EQ(model.Paste(clip, 1000000u), 3u); // a count larger than the bytes takes the bytes
    EXPECT_EQ(model.Length(), 5u);

    std::vector<uint8_t> big(65530, 0x11);
    model.SetData(big.data(), 65530, 0);
    EXPECT_EQ(model.Paste(std::vector<uint8_t>(10, 0x22), 10u), 5u);
    EXPECT_EQ(model.Length(), 65535u);

    model = ModelWith({1, 2});
    EXPECT_EQ(model.Paste({'a', 'b', 0, 'c'}, std::nullopt), 2u); // text up to its zero byte
}

TEST(HexEditModel, FixedLengthModeNeverChangesTheLength)
{
    CHexEditModel model = ModelWith({1, 2, 3, 4});
    model.SetFixedLength(true);
    model.SetCaret(4, CHexEditModel::Column::Hex);
    EXPECT_FALSE(model.Type('F')); // at the end nothing is appended
    model.ToggleColumn();
    EXPECT_FALSE(model.Type('x'));
    model.SetSel(1, 3);
    EXPECT_FALSE(model.DeleteSelection());
    model.SetCaret(2, CHexEditModel::Column::Hex);
    EXPECT_EQ(model.Paste({9, 9, 9, 9}, 4u), 2u); // a paste overwrites up to the end
    EXPECT_EQ(model.Data(), (std::vector<uint8_t>{1, 2, 9, 9}));
    EXPECT_FALSE(model.CanInsert());

    model.SetFixedLength(false);
    model.SetCaret(4, CHexEditModel::Column::Hex);
    EXPECT_TRUE(model.Type('F'));
    EXPECT_EQ(model.Length(), 5u);
}

// At its maximum length the editor takes no byte more: data beyond it is cut, typing past the end and
// pasting into a full buffer add nothing, and a paste into room for two takes two.
TEST(HexEditModel, TheMaximumLengthBoundsDataTypingAndPaste)
{
    CHexEditModel model;
    model.SetMaxLength(4);
    const std::vector<uint8_t> six{1, 2, 3, 4, 5, 6};
    model.SetData(six.data(), 6, 0);
    model.SetItemSize(2);
    EXPECT_EQ(model.Length(), 4u);
    model.SetCaret(4, CHexEditModel::Column::Hex);
    EXPECT_FALSE(model.Type('7'));
    EXPECT_EQ(model.Paste({9, 9, 9}, 3u), 0u);
    EXPECT_EQ(model.Length(), 4u);

    model.SetData(six.data(), 2, 0);
    model.SetCaret(2, CHexEditModel::Column::Hex);
    EXPECT_EQ(model.Paste({7, 8, 9}, 3u), 2u);
    EXPECT_EQ(model.Data(), (std::vector<uint8_t>{1, 2, 7, 8}));
    EXPECT_FALSE(model.Type('5'));
    EXPECT_EQ(model.Length(), 4u);
}

TEST(HexEditModel, KeysMoveTheCaretAndShiftSelects)
{
    CHexEditModel model = ModelWith(std::vector<uint8_t>(40, 0));
    model.PressKey(CHexEditModel::Key::Down, false, false, 2);
    EXPECT_EQ(model.Caret(), 16u);
    model.PressKey(CHexEditModel::Key::End, false, false, 2);
    EXPECT_EQ(model.Caret(), 32u);
    EXPECT_EQ(model.CaretRow(), 1u); // the row end stays on its row
    model.PressKey(CHexEditModel::Key::Home, false, false, 2);
    EXPECT_EQ(model.Caret(), 16u);
    model.PressKey(CHexEditModel::Key::Right, true, false, 2);
    model.PressKey(CHexEditModel::Key::Right, true, false, 2);
    EXPECT_EQ(model.SelStart(), 16u);
    EXPECT_EQ(model.SelEnd(), 18u);
    model.PressKey(CHexEditModel::Key::End, false, true, 2);
    EXPECT_EQ(model.Caret(), 40u);
    EXPECT_FALSE(model.HasSelection());
}
