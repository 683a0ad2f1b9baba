/*
 * Drives the register editor's logic without a window: a test writes the editor's public text
 * members, reports the change through the matching Edited method, runs an action and then looks at
 * the library register, the commit count and the recorded prompts. The fixture owns one block and
 * one register, and OpenIn sets the block's bit order and address kind before handing both to the
 * editor. An answer has to be queued before the action that asks for it. The DialogLogicTest cases
 * exercise the classes behind the PE information and register set dialogs in the same way.
 */
#include "RegisterEditLogic.h"

#include "DevVendLogic.h"
#include "FieldOverlap.h"
#include "RegSetLogic.h"
#include "RegisterBlock.h"
#include "ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace
{
class RegisterEditLogicTest : public testing::Test
{
protected:
    CScriptedPrompt prompt;
    CRegisterBlock block;
    // The editor is given a pointer to this register, so it is declared before the editor and
    // destroyed after it.
    CRegister library;
    CRegisterEditLogic editor;
    int commits = 0;

    void SetUp() override
    {
        // Gives the empty register one field named Reserved over bits 0 to 31, which the tests
        // then split, rename or select.
        RefillReservedBits(library);
        editor.SetCommitHandler([this] { ++commits; });
    }
    void OpenIn(bool msbHi, bool io = false)
    {
        block.SetBitOrder(msbHi);
        block.SetMemSpace(io);
        editor.Open(&library, block);
    }
    // Setting a text member alone tells the editor nothing, so the range texts are followed by
    // BitRangeEdited and the colour and name by FieldEdited. The colour is fixed at 10h, 20h, 30h;
    // a test that wants another writes it afterwards.
    void Fill(const char* lower, const char* upper, const char* name)
    {
        editor.lowerText = lower;
        editor.upperText = upper;
        editor.BitRangeEdited();
        editor.redText = "10h";
        editor.greenText = "20h";
        editor.blueText = "30h";
        editor.fieldNameText = name;
        editor.FieldEdited();
    }
};
} // namespace

TEST_F(RegisterEditLogicTest, AddOverTheReservedFieldAsksThenCommitsAndSelectsTheNewField)
{
    OpenIn(false);
    Fill("8", "15", "A");
    // Cancel must leave everything as typed: no commit, and the edit still pending, so the second
    // AddBitfield below can work from the same texts.
    prompt.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(editor.AddBitfield());
    EXPECT_EQ(prompt.LastText(), "Reserved[0..31] will be split.\n");
    EXPECT_EQ(commits, 0);
    EXPECT_TRUE(editor.FieldPending());

    prompt.QueueAnswer(IDOK);
    ASSERT_TRUE(editor.AddBitfield());
    EXPECT_EQ(commits, 1);
    // Taking 8..15 out of 0..31 leaves 0..7 and 16..31, which with the new field makes three. The
    // new field stands at index 0, not at its place by bit number.
    ASSERT_EQ(library.GetNumBitFields(), 3);
    EXPECT_EQ(library.GetBitField(0)->GetName(), "A");
    // The three components are packed as 10h, 20h, 30h below a full alpha of FFh.
    EXPECT_EQ(library.GetBitField(0)->GetColor(), 0xFF102030u);
    EXPECT_EQ(editor.SelectedField(), 0);
    EXPECT_EQ(editor.redText, "10h");
    EXPECT_FALSE(editor.FieldPending());
}

TEST_F(RegisterEditLogicTest, MsbHiNumbersCountFromTheOtherEnd)
{
    OpenIn(true);
    // With this bit order the typed number is subtracted from 31 to get the position: 31 gives 0
    // and 24 gives 7, so the larger number is the lower limit.
    editor.lowerText = "31";
    editor.upperText = "24";
    editor.BitRangeEdited();
    EXPECT_EQ(editor.SelectionFirst(), 0);
    EXPECT_EQ(editor.SelectionLast(), 7);
    // One unreadable limit drops the whole selection, which shows as -1, although the other text
    // is still good.
    editor.upperText = "x";
    editor.BitRangeEdited();
    EXPECT_EQ(editor.SelectionFirst(), -1);
}

TEST_F(RegisterEditLogicTest, ChecksNameTheFieldItsBoundsAndTheFocus)
{
    OpenIn(false);
    struct Case
    {
        const char* lower;
        const char* red;
        const char* name;
        const char* message;
        CRegisterEditLogic::EControl focus;
    } cases[] = {
        {"32", "0", "A", "Invalid Lower Bit Range Limit.  Value must be between 0 and 31.",
         CRegisterEditLogic::EControl::LowerBit},
        {"", "0", "A", "Missing Lower Bit Range Limit.  Value must be between 0 and 31.",
         CRegisterEditLogic::EControl::LowerBit},
        {"1", "100h", "A", "Invalid Red Color Component.  Value must be between 0 and FFh.",
         CRegisterEditLogic::EControl::Red},
        {"1", "1", "", "You must enter a name for the bitfield.", CRegisterEditLogic::EControl::FieldName},
    };
    for (const Case& c : cases)
    {
        Fill(c.lower, "3", c.name);
        // Written after Fill, which would otherwise put its own 10h back.
        editor.redText = c.red;
        EXPECT_FALSE(editor.AddBitfield()) << c.message;
        EXPECT_EQ(prompt.LastText(), c.message);
        EXPECT_EQ(editor.TakeFocusRequest(), c.focus) << c.message;
    }
    EXPECT_EQ(commits, 0);
}

TEST_F(RegisterEditLogicTest, ARefusedAddressChangesNeitherAddress)
{
    library.SetMemSpace(true);
    OpenIn(false, true);
    // This address is valid by itself. It must still not be stored, because both addresses are
    // checked before either is written.
    editor.localAddrText = "1234h";
    // The value is 2 to the power of 50, exactly one more than the largest address that the
    // message names.
    editor.rioAddrText = "4000000000000h"; // 51 bits
    editor.ParametersEdited();
    EXPECT_FALSE(editor.UpdateParameters());
    EXPECT_EQ(prompt.LastText(), "Invalid RIO Memory Address.  Value must be between 0 and 3FFFFFFFFFFFFh.");
    EXPECT_EQ(editor.Working()->GetLocalAddr(), 0u);
    EXPECT_EQ(commits, 0);
    editor.rioAddrText = "10h";
    editor.registerNameText = "Window";
    ASSERT_TRUE(editor.UpdateParameters());
    EXPECT_EQ(library.GetLocalAddr(), 0x1234u);
    EXPECT_EQ(library.GetRIOAddr(), 0x10u);
    EXPECT_EQ(library.GetName(), "Window");
}

TEST_F(RegisterEditLogicTest, ValuesAboveTwoToTheThirtyFirstStayUnsignedAndSplitAtTheFirstEquals)
{
    OpenIn(false);
    // 80000000h is 2147483648; held as a signed 32-bit number it would come back negative. The
    // description contains an equals sign of its own, so reading the entry back has to cut at the
    // first one only.
    editor.valueText = "80000000h";
    editor.descriptionText = "top=bit";
    ASSERT_TRUE(editor.AddValue());
    ASSERT_EQ(editor.Values().Entries().size(), 1u);
    EXPECT_EQ(editor.Values().Entries()[0], "2147483648=top=bit");
    editor.SelectValue(0);
    EXPECT_EQ(editor.valueText, "2147483648");
    EXPECT_EQ(editor.descriptionText, "top=bit");
    ASSERT_TRUE(editor.UpdateValue());
    EXPECT_EQ(editor.Values().Entries()[0], "2147483648=top=bit");
    editor.valueText = "nope";
    EXPECT_FALSE(editor.AddValue());
    EXPECT_EQ(prompt.LastText(), "Invalid offset value.");
    // A single entry has nowhere to go, which earns a beep. The count of one also shows that the
    // unreadable value before it was reported by message alone.
    EXPECT_FALSE(editor.MoveValueUp());
    EXPECT_EQ(prompt.BeepCount(), 1);
}

TEST_F(RegisterEditLogicTest, ClosingAsksAboutPendingEditsAndYesAppliesThem)
{
    OpenIn(false);
    editor.SelectField(0);
    editor.fieldNameText = "Renamed";
    editor.FieldEdited();
    editor.registerNameText = "New name";
    editor.ParametersEdited();
    // The bitfield question comes first and takes the yes, the register question takes the no. The
    // new field name therefore reaches the library while the register keeps its old name.
    prompt.QueueAnswer(IDYES);
    prompt.QueueAnswer(IDNO);
    editor.Close();
    EXPECT_EQ(prompt.Texts(),
              (std::vector<std::string>{
                  "Do you want to keep the outstanding changes you have made to the current bitfield?",
                  "Do you want to keep the changes you have made to the current register?"}));
    EXPECT_EQ(library.GetBitField(0)->GetName(), "Renamed");
    EXPECT_EQ(library.GetName(), "?");
    EXPECT_FALSE(editor.HasWorkingRegister());
}

TEST_F(RegisterEditLogicTest, DraggingOverBitsSelectsThemAndAClickSelectsTheField)
{
    OpenIn(false);
    // Bit cells: 100 wide from x = 110, 50 high from y = 36 (origin, margin, header and ruler).
    const auto cell = [](int32_t p) {
        // Eight cells make a row, and the added 50 and 20 move the point inside the cell. Bit 12
        // is column 4 of row 1, so its point is x = 110 + 400 + 50 = 560 and y = 40 + 50 + 20 =
        // 110.
        return std::pair<int32_t, int32_t>{110 + 100 * (p % 8) + 50, 40 + 50 * (p / 8) + 20};
    };
    editor.bitSelectionMode = true;
    editor.MousePress(cell(2).first, cell(2).second);
    editor.MouseMove(cell(12).first, cell(12).second);
    EXPECT_EQ(editor.SelectionFirst(), 2);
    EXPECT_EQ(editor.SelectionLast(), 12);
    // The release point decides, not the last move: the range shrinks from 2..12 to 2..9.
    // Finishing the drag also writes the limits into the texts and switches the selection mode
    // off.
    editor.MouseRelease(cell(9).first, cell(9).second);
    EXPECT_EQ(editor.SelectionLast(), 9);
    EXPECT_EQ(editor.lowerText, "2");
    EXPECT_EQ(editor.upperText, "9");
    EXPECT_FALSE(editor.bitSelectionMode);
    EXPECT_TRUE(editor.FieldPending());

    // With the mode off, a release selects the field under the pointer; bit 20 lies in the
    // Reserved field.
    editor.MouseRelease(cell(20).first, cell(20).second);
    EXPECT_EQ(editor.SelectedField(), 0);
    EXPECT_EQ(editor.fieldNameText, "Reserved");
}

TEST(DialogLogicTest, PEInformationRefusesWideIdsAndNoType)
{
    CScriptedPrompt prompt;
    CDevVendLogic logic({0x1234, 0x38, "X", 0});
    EXPECT_EQ(logic.deviceText, "1234h");
    PEInformation out;
    CDevVendLogic::EField failed = CDevVendLogic::EField::None;
    // Both IDs are good here, so the refusal comes from the empty type mask alone.
    EXPECT_FALSE(logic.Accept(out, failed));
    EXPECT_EQ(prompt.LastText(), "You must check at least one of the PE type boxes.");
    logic.peType = 0x02;
    // Five hex digits do not fit the 16-bit ID; FFFFh below is the largest that does.
    logic.deviceText = "12345h";
    EXPECT_FALSE(logic.Accept(out, failed));
    EXPECT_EQ(prompt.LastText(), "Invalid Device ID value.");
    EXPECT_EQ(failed, CDevVendLogic::EField::DeviceId);
    logic.deviceText = "FFFFh";
    logic.vendorText = "xyz";
    EXPECT_FALSE(logic.Accept(out, failed));
    EXPECT_EQ(prompt.LastText(), "Invalid Vendor ID value.");
    logic.vendorText = "38h";
    ASSERT_TRUE(logic.Accept(out, failed));
    EXPECT_EQ(out.deviceId, 0xFFFF);
    EXPECT_EQ(out.vendorId, 0x38);
    EXPECT_EQ(out.peType, 0x02u);
}

TEST(DialogLogicTest, RegisterSetEntriesReadTheirOffsetWithItsSuffix)
{
    CScriptedPrompt prompt;
    RegisterSetInfo set;
    ASSERT_TRUE(CRegSetLogic::ParseEntry("10h\tX", set));
    EXPECT_EQ(set.offset, 0x10u);
    EXPECT_EQ(set.name, "X");
    // The initializer names the set first and the offset second, while the list text puts the
    // offset first, followed by a tab.
    EXPECT_EQ(CRegSetLogic::EntryText({"Port 3", 0x80000000u}), "80000000h\tPort 3");

    CRegSetLogic logic({{"A", 0x20}});
    logic.offsetText = "zz";
    EXPECT_FALSE(logic.Add());
    EXPECT_EQ(prompt.LastText(), "Invalid offset value.");
    // Nothing has been selected yet, so Update has no entry to write to and beeps.
    EXPECT_FALSE(logic.Update());
    EXPECT_EQ(prompt.BeepCount(), 1);
    logic.offsetText = "40h";
    logic.nameText = "B";
    ASSERT_TRUE(logic.Add());
    // The list is A, B at this point. Moving B up makes it B, A, so selecting index 1 again must
    // show A with its 20h.
    logic.Select(1);
    ASSERT_TRUE(logic.List().MoveUp());
    logic.Select(1);
    EXPECT_EQ(logic.offsetText, "20h");
    EXPECT_EQ(logic.Result(), (std::vector<RegisterSetInfo>{{"B", 0x40}, {"A", 0x20}}));
}

// A narrower register numbers and checks its bits by its own width.
TEST_F(RegisterEditLogicTest, ANarrowRegisterNumbersItsBitsByItsWidth)
{
    // SetUp has already filled 32 bits. That field has to go before the width shrinks, or it would
    // reach past bit 7.
    library.DeleteAllBitFields();
    library.SetNumBits(8);
    RefillReservedBits(library);
    OpenIn(true);
    Fill("8", "0", "A");
    EXPECT_FALSE(editor.AddBitfield());
    EXPECT_EQ(prompt.LastText(), "Invalid Lower Bit Range Limit.  Value must be between 0 and 7.");
    // Numbers now count down from 7, so 7 and 4 become positions 0 and 3. The rest of the reserved
    // field, 4..7, stays behind as the second field.
    Fill("7", "4", "A");
    EXPECT_EQ(editor.SelectionFirst(), 0);
    EXPECT_EQ(editor.SelectionLast(), 3);
    prompt.QueueAnswer(IDOK);
    ASSERT_TRUE(editor.AddBitfield());
    ASSERT_EQ(library.GetNumBitFields(), 2);
    EXPECT_EQ(library.GetBitField(1)->GetFirstBit(), 4);
    EXPECT_EQ(library.GetBitField(1)->GetLastBit(), 7);
}
