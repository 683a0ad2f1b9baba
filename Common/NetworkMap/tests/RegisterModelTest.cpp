/*
 * Checks registers with bit fields, blocks that hold registers and register sets, and the byte
 * records they are stored in. MakeRegister builds the registers, and Stored turns one into bytes
 * so that two can be compared whole. Bit 0 is the most significant bit, so a field's value depends
 * on the register width. A register whose load or paste is refused must stay as it was.
 */
#include "ArchiveReader.h"
#include "ArchiveWriter.h"
#include "MemoryClipboard.h"
#include "NumberNotation.h"
#include "RegisterBlock.h"
#include "ScopedSeam.h"
#include "ScriptedPrompt.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A register of width bits holding the fields given as (name, first, last).
std::unique_ptr<CRegister> MakeRegister(int32_t width,
                                        std::initializer_list<std::tuple<const char*, int, int>> fields)
{
    auto reg = std::make_unique<CRegister>();
    reg->SetNumBits(width);
    for (const auto& [name, first, last] : fields)
        reg->AddBitField(MakeField(name, first, last));
    return reg;
}

std::vector<std::string> FieldNames(const CRegister& reg)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < reg.GetNumBitFields(); ++i)
        names.push_back(reg.GetBitField(i)->GetName());
    return names;
}

std::vector<uint8_t> Stored(const CRegister& reg)
{
    CArchiveWriter archive;
    reg.Store(archive);
    return archive.Bytes();
}
} // namespace

TEST(RegisterModel, NewRegisterAndWidthRules)
{
    // A register takes the shared default base when it is constructed: this one is made under 10
    // and still shows 10 after the default moves to 16.
    SetDefaultBase(10);
    CRegister reg;
    SetDefaultBase(16);
    EXPECT_EQ(reg.GetName(), "?");
    EXPECT_EQ(reg.GetNumBits(), 32);
    EXPECT_EQ(reg.GetNumBitFields(), 0);
    EXPECT_EQ(reg.GetOffset(), 0u);
    EXPECT_EQ(reg.GetLocalAddr(), 0u);
    EXPECT_EQ(reg.GetRIOAddr(), 0u);
    EXPECT_EQ(reg.GetDisplayBase(), 10);
    // Only whole bytes from one to four are accepted: 12 and 33 are not multiples of 8, and 0, -8
    // and 40 are out of range.
    for (int32_t bits : {0, 12, 33, -8, 40})
        EXPECT_FALSE(reg.SetNumBits(bits)) << bits;
    for (int32_t bits : {8, 16, 24, 32})
        EXPECT_TRUE(reg.SetNumBits(bits)) << bits;
}

TEST(RegisterModel, FieldSlotsAreBoundedAndShiftOnDelete)
{
    auto reg = MakeRegister(32, {{"A", 0, 7}, {"B", 8, 15}, {"C", 16, 31}});
    EXPECT_FALSE(reg->DeleteBitField(-1));
    EXPECT_FALSE(reg->DeleteBitField(3));
    EXPECT_TRUE(reg->DeleteBitField(0));
    EXPECT_EQ(FieldNames(*reg), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(reg->GetBitField(2), nullptr);
    EXPECT_EQ(reg->GetBitField(-1), nullptr);

    // Two fields remain, so thirty more fill the 32 slots. The added ones all cover bit 0, so
    // overlapping fields are accepted.
    for (int i = reg->GetNumBitFields(); i < CRegister::kMaxFields; ++i)
        ASSERT_TRUE(reg->AddBitField(MakeField("x", 0, 0)));
    EXPECT_FALSE(reg->AddBitField(MakeField("33rd", 0, 0)));
    EXPECT_EQ(reg->GetNumBitFields(), 32);
    EXPECT_FALSE(reg->SetNumBitFields(33));
    EXPECT_FALSE(reg->SetNumBitFields(-1));
    // The count cannot be raised over an empty slot; after this call slot 0 holds nothing, so even
    // 1 is refused.
    reg->DeleteAllBitFields();
    EXPECT_FALSE(reg->SetNumBitFields(1)) << "no field in slot 0";
}

TEST(RegisterModel, FieldValuesAndTheirTexts)
{
    struct Case
    {
        int32_t first, last, width, base;
        uint32_t registerValue;
        uint32_t fieldValue;
        const char* text;
    };
    // The number is the register value shifted right by width - 1 - last and cut to the field's
    // length: for bits 4 to 11 of 32 the shift is 20, so 0x0ABC0000 gives 0xAB. In bits 0 to 3 a 1
    // has no suffix while 2 gets h or d, and binary is padded to four digits.
    const Case cases[] = {
        {4, 11, 32, 16, 0x0ABC0000, 0xAB, "ABh"},
        {4, 11, 32, 16, 0x00100000, 1, "1h"}, // leaves its byte row: always the h
        {0, 3, 32, 16, 0x10000000, 1, "1"},
        {0, 3, 32, 16, 0x20000000, 2, "2h"},
        {0, 3, 32, 10, 0x10000000, 1, "1"},
        {0, 3, 32, 10, 0x20000000, 2, "2d"},
        {0, 3, 32, 2, 0x50000000, 5, "0101 b"},
        {7, 7, 8, 16, 0x01, 1, "1"},
        {0, 31, 32, 16, 0xFFFFFFFF, 0xFFFFFFFF, "FFFFFFFFh"},
        {0, 3, 32, 8, 0x20000000, 2, ""}, // no such base
    };
    for (const Case& c : cases)
    {
        CRegister reg;
        reg.SetNumBits(c.width);
        reg.SetDisplayBase(c.base);
        const auto field = MakeField("F", c.first, c.last);
        EXPECT_EQ(field->GetFieldValue(c.registerValue, c.width), c.fieldValue) << c.first << ":" << c.last;
        EXPECT_EQ(reg.FormatFieldValue(*field, c.fieldValue), c.text) << c.first << ":" << c.last;
    }
    // The field starts inside the register but ends past bit 31, so it reads as 0 although bits 30
    // and 31 are set.
    EXPECT_EQ(MakeField("F", 30, 40)->GetFieldValue(0xFFFFFFFF, 32), 0u) << "bits beyond the width";
}

TEST(RegisterModel, FieldTextsFollowEachFieldsOwnBits)
{
    // Slot 0 holds the lower half and slot 1 the upper, so each value must come from the field's
    // own bits: 0x12345678 gives 5678h first and 1234h second.
    auto reg = MakeRegister(32, {{"Low", 16, 31}, {"High", 0, 15}}); // slots out of position order
    reg->GetBitField(0)->SetAccess(1);
    reg->GetBitField(1)->SetAccess(7);
    reg->SetDisplayBase(16);
    std::vector<std::string> ranges, names, values;
    reg->GetBitFieldTexts(0x12345678, ranges, names, values);
    EXPECT_EQ(ranges, (std::vector<std::string>{"16:31", "00:15"}));
    EXPECT_EQ(names, (std::vector<std::string>{"Low [RW]", "High [R]"}));
    EXPECT_EQ(values, (std::vector<std::string>{"5678h", "1234h"}));
}

TEST(RegisterModel, ValueDescriptionsSkipMalformedEntriesSilently)
{
    // Created first so that a message raised by the calls below would be recorded; the last check
    // needs it to stay empty.
    CScriptedPrompt prompt;
    CBitField field;
    // The suffix picks the base, so 10b is 2 and 11h is 0x11. The entry 3 has no = and yields an
    // empty description, and zz=Broken stays in the list for FindMalformedValue to return.
    for (const char* entry : {"zz=Broken", "1=One", "10b=Two", "3", "11h=Seventeen"})
        field.AddValue(entry);
    EXPECT_EQ(field.GetValueDescription(1), "One");
    EXPECT_EQ(field.GetValueDescription(2), "Two");
    EXPECT_EQ(field.GetValueDescription(3), "");
    EXPECT_EQ(field.GetValueDescription(0x11), "Seventeen");
    EXPECT_EQ(field.GetValueDescription(9), "");
    EXPECT_EQ(field.FindMalformedValue(), "zz=Broken");
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST(RegisterModel, TheNamesPlaceholderIsReplacedAsText)
{
    CRegister reg;
    // Only the first %s is replaced, and neither the name nor the inserted text acts as a format.
    // With a printf-style call, %n and %d would read arguments that were not passed.
    reg.SetName("Port %s %n %s %d Control");
    EXPECT_EQ(reg.GetDisplayName("%x%n"), "Port %x%n %n %s %d Control");
    reg.SetName("Plain %d");
    EXPECT_EQ(reg.GetDisplayName("3"), "Plain %d");
}

TEST(RegisterModel, CopiesAreDeep)
{
    auto reg = MakeRegister(16, {{"A", 0, 7}});
    reg->GetBitField(0)->AddValue("1=On");
    reg->SetName("R");
    // Taken before the source's field is renamed and deleted, so a copy that shared field objects
    // would show the new name or lose the field.
    CRegister copy(*reg);
    reg->GetBitField(0)->SetName("changed");
    reg->DeleteAllBitFields();
    EXPECT_EQ(copy.GetNumBits(), 16);
    EXPECT_EQ(FieldNames(copy), (std::vector<std::string>{"A"}));
    EXPECT_EQ(copy.GetBitField(0)->GetValues(), (std::vector<std::string>{"1=On"}));
    // Self-assignment must not clear the fields before reading them, or the one field would be
    // lost.
    copy = copy;
    EXPECT_EQ(copy.GetNumBitFields(), 1);
}

TEST(RegisterModel, BlockListsInsertAndDeleteByPosition)
{
    CRegisterBlock block;
    CRegister* a = nullptr;
    for (const char* name : {"A", "C"})
    {
        auto reg = std::make_unique<CRegister>();
        reg->SetName(name);
        // Kept before std::move gives the register to the block; a only refers to it and must not
        // be used once the block deletes it.
        if (!a)
            a = reg.get();
        block.AddRegister(std::move(reg));
    }
    auto named = [](const char* name)
    {
        auto reg = std::make_unique<CRegister>();
        reg->SetName(name);
        return reg;
    };
    // Position -1 means the front. After two inserts the block holds four registers, so 4 is
    // refused as a position, as is -2.
    EXPECT_TRUE(block.InsertRegister(-1, named("front")));
    EXPECT_TRUE(block.InsertRegisterAfter(a, named("B")));
    EXPECT_FALSE(block.InsertRegister(-2, named("x")));
    EXPECT_FALSE(block.InsertRegister(block.GetNumRegisters(), named("x")));
    EXPECT_FALSE(block.InsertRegisterAfter(nullptr, named("x")));
    CRegister stranger;
    EXPECT_FALSE(block.DeleteRegister(&stranger));
    std::vector<std::string> names;
    for (CRegister* reg = block.GetFirstRegister(); reg; reg = block.GetNextRegister())
        names.push_back(reg->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"front", "A", "B", "C"}));
    EXPECT_TRUE(block.DeleteRegister(a));
    EXPECT_EQ(block.GetNumRegisters(), 3);
    block.AddRegisterSet(std::make_unique<RegisterSetInfo>(RegisterSetInfo{"0", 0}));
    EXPECT_NE(block.GetRegisterSet(0), nullptr);
    EXPECT_EQ(block.GetRegisterSet(1), nullptr);
    EXPECT_EQ(block.GetRegisterSet(-1), nullptr);
}

TEST(RegisterModel, RegisterSetsIterateAndEmptyAndValuesClear)
{
    CRegisterBlock block;
    EXPECT_EQ(block.GetFirstRegisterSet(), nullptr);
    block.AddRegisterSet(std::make_unique<RegisterSetInfo>(RegisterSetInfo{"A", 0}));
    block.AddRegisterSet(std::make_unique<RegisterSetInfo>(RegisterSetInfo{"B", 0x40}));
    std::vector<std::string> names;
    // GetNextRegisterSet takes no position, so the block keeps the place itself and
    // GetFirstRegisterSet has to start each walk.
    for (RegisterSetInfo* set = block.GetFirstRegisterSet(); set; set = block.GetNextRegisterSet())
        names.push_back(set->name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
    block.DeleteAllRegisterSets();
    EXPECT_EQ(block.GetNumRegisterSets(), 0);
    EXPECT_EQ(block.GetFirstRegisterSet(), nullptr);

    CBitField field;
    field.AddValue("0 = off");
    field.AddValue("1 = on");
    EXPECT_TRUE(field.RemoveAllValues());
    EXPECT_TRUE(field.GetValues().empty());
}

TEST(RegisterModel, TheCursorKeepsItsPlaceWhenRegistersComeAndGo)
{
    CRegisterBlock block;
    for (const char* name : {"A", "B", "C", "D"})
    {
        block.AddRegister(MakeRegister(32, {}));
        block.GetRegister(block.GetNumRegisters() - 1)->SetName(name);
    }
    std::vector<std::string> visited;
    // Deleting A makes B first, and B must come next. The insertion at B moves it to index 1, so
    // the cursor has to move too or B would be visited twice. Deleting C leaves D next. The block
    // ends with the new register, B and D.
    for (CRegister* reg = block.GetFirstRegister(); reg; reg = block.GetNextRegister())
    {
        visited.push_back(reg->GetName());
        if (reg->GetName() == "B")
            block.InsertRegister(-1, MakeRegister(8, {})); // in front of what was walked
        if (reg->GetName() == "A" || reg->GetName() == "C")
            block.DeleteRegister(reg);
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(block.GetNumRegisters(), 3);
}

TEST(RegisterArchive, RegisterRecordHasTheExchangedLayout)
{
    CRegister reg;
    reg.SetNumBits(8);
    reg.SetBitOrder(true);
    reg.SetName("R");
    reg.SetOffset(0x10);
    reg.SetDisplayBase(16);
    reg.AddBitField(MakeField("F", 0, 7, 1, 0xFF112233));
    reg.GetBitField(0)->AddValue("1=x");
    // Numbers are little-endian: colour 0xFF112233 is stored as 33 22 11 FF. A string starts with
    // its length and a list with a four-byte count, so 1=x becomes 3 and three characters.
    // Changing an item's order or size would make stored records unreadable.
    const std::vector<uint8_t> expected = {
        1, 0, 8, 0, 0, 0, 1, 'R', 1, 0, 0, 0, 0x10, 0, 0, 0, // order, space, width, name,
                                                             // count, offset
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,      // local and RapidIO address
        16, 0, 0, 0,                                         // display base
        1, 'F', 8, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 0x33, 0x22, 0x11, 0xFF, // field record
        1, 0, 0, 0, 3, '1', '=', 'x',                                                   // value list
    };
    EXPECT_EQ(Stored(reg), expected);
}

TEST(RegisterArchive, BlockRoundTripKeepsEverything)
{
    CRegisterBlock block;
    block.SetName("Ports");
    block.SetNumRegisterBits(16);
    block.SetBitOrder(true);
    block.SetMemSpace(true);
    block.AddRegisterSet(std::make_unique<RegisterSetInfo>(RegisterSetInfo{"Port 0", 0}));
    // 300 characters exceed a one-byte length, and the 65534 of the register's name is 0xFFFE,
    // close to the 16-bit limit, so both names need a longer length form than the short ones.
    block.AddRegisterSet(std::make_unique<RegisterSetInfo>(RegisterSetInfo{std::string(300, 'n'), 0x40}));
    auto reg = MakeRegister(16, {{"A", 0, 3}, {"B", 4, 15}});
    reg->SetName(std::string(65534, 'r'));
    reg->SetLocalAddr(0x123456789ull);
    reg->SetRIOAddr(0xFEDCBA9876543210ull);
    reg->GetBitField(1)->SetColor(0x80ABCDEF);
    reg->GetBitField(1)->AddValue("0=Off");
    reg->GetBitField(1)->AddValue("1=On");
    block.AddRegister(std::move(reg));

    CArchiveWriter archive;
    block.Store(archive);
    CRegisterBlock loaded;
    CArchiveReader reader(archive.Bytes());
    ASSERT_TRUE(loaded.Load(reader));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(loaded.GetName(), "Ports");
    EXPECT_EQ(loaded.GetNumRegisterBits(), 16);
    EXPECT_TRUE(loaded.GetBitOrder());
    EXPECT_TRUE(loaded.GetMemSpace());
    ASSERT_EQ(loaded.GetNumRegisterSets(), 2);
    EXPECT_EQ(*loaded.GetRegisterSet(1), *block.GetRegisterSet(1));
    ASSERT_EQ(loaded.GetNumRegisters(), 1);
    EXPECT_EQ(Stored(*loaded.GetRegister(0)), Stored(*block.GetRegister(0)));
}

TEST(RegisterArchive, HostileRecordsAreRefusedAndChangeNothing)
{
    auto good = MakeRegister(32, {{"A", 0, 31}});
    // Field A has no values, so the record ends in a four-byte value count of zero, and size - 4
    // is where the huge count goes. It promises strings that the data does not hold. Last bit 32
    // is one past the highest bit, 31.
    const std::vector<uint8_t> bytes = Stored(*good);
    auto patched = [&](size_t at, std::vector<uint8_t> with)
    {
        std::vector<uint8_t> copy = bytes;
        std::copy(with.begin(), with.end(), copy.begin() + static_cast<ptrdiff_t>(at));
        return copy;
    };
    // Offsets: width at 2, field count at 8 (after the one-byte name "?"), first field's bits from 40.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"width 12", patched(2, {12, 0, 0, 0})},
        {"33 fields", patched(8, {33, 0, 0, 0})},
        {"negative count", patched(8, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"last bit beyond the width", patched(46, {32, 0, 0, 0})},
        {"huge value count", patched(bytes.size() - 4, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"bool neither 0 nor 1", patched(0, {7})},
    };
    for (const auto& [what, data] : cases)
    {
        CRegister reg;
        reg.SetName("untouched");
        CArchiveReader reader(data);
        EXPECT_FALSE(reg.Load(reader)) << what;
        EXPECT_EQ(reg.GetName(), "untouched") << what;
        EXPECT_EQ(reg.GetNumBitFields(), 0) << what;
    }
    // Tries each proper prefix, from no bytes to all but one, so the data also ends inside numbers
    // and strings.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length));
        CRegister reg;
        CArchiveReader reader(cut);
        EXPECT_FALSE(reg.Load(reader)) << "cut at " << length;
    }
}

TEST(RegisterArchive, ClipboardExchangesRecordsByFormat)
{
    CMemoryClipboard clipboard;
    const CScopedSeam<CClipboard> installed(SetClipboard, &clipboard);
    CRegisterBlock block;
    block.AddRegisterSet(std::make_unique<RegisterSetInfo>(RegisterSetInfo{"A", 4}));
    EXPECT_FALSE(block.PasteRegisterSetsFromClipboard("Tarnwick_RegisterSet"));
    ASSERT_TRUE(block.CopyRegisterSetsToClipboard("Tarnwick_RegisterSet"));
    EXPECT_FALSE(block.PasteFromClipboard("Tarnwick_RegisterBlock"));
    ASSERT_TRUE(block.PasteRegisterSetsFromClipboard("Tarnwick_RegisterSet"));
    EXPECT_EQ(block.GetNumRegisterSets(), 2) << "pasted sets are appended";

    auto reg = MakeRegister(8, {{"F", 0, 7}});
    ASSERT_TRUE(reg->CopyToClipboard("Tarnwick_Register"));
    EXPECT_FALSE(clipboard.HasFormat("Tarnwick_RegisterSet")) << "a copy replaces the clipboard";
    CRegister pasted;
    ASSERT_TRUE(pasted.PasteFromClipboard("Tarnwick_Register"));
    EXPECT_EQ(Stored(pasted), Stored(*reg));
    // Three bytes cannot hold the two flags and the four-byte width, so the paste fails and the
    // register keeps what it got from the earlier one.
    clipboard.SetData("Tarnwick_Register", {1, 2, 3});
    EXPECT_FALSE(pasted.PasteFromClipboard("Tarnwick_Register"));
    EXPECT_EQ(Stored(pasted), Stored(*reg));
}
