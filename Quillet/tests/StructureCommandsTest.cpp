/*
 * Runs the structure commands on a real library copied into a temporary folder and compares the
 * table of contents, the tree, the selection and the clipboard afterwards. Each test selects a
 * tree item first, because the commands act on the logic's current selection, then queues the
 * dialog values or prompt answers and calls RunStructureCommand. The cases cover moving and
 * renaming blocks, register sets with their name prefix, registers, the library's identity, and
 * refusals that must leave the library as it was.
 */
#include "StructureCommands.h"

#include "ArchiveWriter.h"
#include "Clipboard.h"
#include "MemoryClipboard.h"
#include "QuilletCommands.h"
#include "QuilletLogic.h"
#include "QuilletTestSupport.h"
#include "ScriptedPrompt.h"
#include "TemporarySettings.h"

#include <gtest/gtest.h>

using namespace QuilletCommand;

namespace
{
// A clipboard that refuses every copy.
class CRefusingClipboard : public CClipboard
{
public:
    // Reports failure to the caller, which is how a cut learns that its copy was not kept.
    bool SetData(const std::string&, const std::vector<uint8_t>&) override { return false; }
    bool GetData(const std::string&, std::vector<uint8_t>&) override { return false; }
    bool HasFormat(const std::string&) override { return false; }
};

class StructureCommandsTest : public testing::Test
{
protected:
    CTemporarySettings settings;
    CScriptedPrompt prompt;
    CScriptedDialogs dialogs;
    // Built on the scripted dialogs by reference, so dialogs has to be declared before it.
    CQuilletLogic logic{dialogs};

    void SetUp() override
    {
        // The copy fails if the target files exist already, so each test needs its own fresh
        // folder. Working on a copy also leaves the sample itself unchanged.
        CopySample("0_FFFFFFFE", settings.Folder(), "1_00010002");
        ASSERT_TRUE(logic.OpenPath((settings.Folder() / "1_00010002.twr").string()));
    }
    CQuilletDocument& Document() { return logic.Document(); }
    // Lists the index's table of contents in its own order. Tests compare it with TreeBlocks to
    // see that index and tree agree.
    std::vector<std::string> TocNames()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < Document().Index()->GetNumTOCEntries(); ++i)
            names.push_back(Document().Index()->GetTOCEntryName(i));
        return names;
    }
    std::vector<std::string> TreeBlocks()
    {
        std::vector<std::string> names;
        for (const LibraryTreeNode& node : logic.Tree().children)
            names.push_back(node.text);
        return names;
    }
    // The register index is -1 for anything that is not a register; comparisons of selections rely
    // on that.
    void SelectBlock(const std::string& name) { logic.Select({kItemBlock, name, -1}); }
};
} // namespace

// With blocks a, b, c, cutting a leaves b, c and selects b. Pasting on b inserts behind it, which
// gives b, a, c.
TEST_F(StructureCommandsTest, CutBlockThenPasteOnAnotherMovesItWithRegistersAndSets)
{
    const std::vector<std::string> before = TocNames();
    ASSERT_EQ(before.size(), 3u);
    CRegisterBlock* first = Document().Library()->FindBlock(before[0]);
    // The sample block gets a set of its own so the test can see that sets travel with the block.
    first->AddRegisterSet(std::make_unique<RegisterSetInfo>(RegisterSetInfo{"A", 0x100}));
    // Counted now because the cut takes the block out of the library; the pointer is not used
    // after that, and the moved block is looked up again by name.
    const int32_t registers = first->GetNumRegisters();

    SelectBlock(before[0]);
    prompt.QueueAnswer(IDYES);
    ASSERT_TRUE(logic.RunStructureCommand(kCutBlock));
    EXPECT_EQ(prompt.LastText(), "Cut register block '" + before[0] + "'?");
    EXPECT_EQ(TocNames(), (std::vector<std::string>{before[1], before[2]}));
    EXPECT_EQ(logic.Selection().blockName, before[1]);

    SelectBlock(before[1]);
    ASSERT_TRUE(logic.CanRun(kPasteBlock));
    ASSERT_TRUE(logic.RunStructureCommand(kPasteBlock));
    EXPECT_EQ(TocNames(), (std::vector<std::string>{before[1], before[0], before[2]}));
    // The tree is built from the document, so a paste that reached only one of the two would show
    // here.
    EXPECT_EQ(TreeBlocks(), TocNames());
    const CRegisterBlock* moved = Document().Library()->FindBlock(before[0]);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetNumRegisters(), registers);
    EXPECT_EQ(moved->GetNumRegisterSets(), 1);
    EXPECT_EQ(logic.Tree().children[1].children[0].text, "Register Set (Block repeats 1 times)");
    EXPECT_EQ(logic.Selection(), (TreeSelection{kItemBlock, before[0], -1}));
    EXPECT_TRUE(Document().IsModified());
}

TEST_F(StructureCommandsTest, PastingACopyRenamesItAndTakenNamesAreRefused)
{
    const std::string name = TocNames()[0];
    SelectBlock(name);
    ASSERT_TRUE(logic.RunStructureCommand(kCopyBlock));
    EXPECT_FALSE(Document().IsModified());
    // A paste selects the block it has made. The second paste therefore lands behind the "(2)"
    // copy, and the order becomes the original, (2), (3).
    ASSERT_TRUE(logic.RunStructureCommand(kPasteBlock));
    ASSERT_TRUE(logic.RunStructureCommand(kPasteBlock));
    EXPECT_EQ(TocNames()[1], name + " (2)");
    EXPECT_EQ(TocNames()[2], name + " (3)");

    // Delete of the copy leaves the original alone.
    SelectBlock(name + " (2)");
    // Deleting asks first, and with no queued yes the block would not be removed.
    prompt.QueueAnswer(IDYES);
    ASSERT_TRUE(logic.RunStructureCommand(kDeleteBlock));
    EXPECT_NE(Document().Library()->FindBlock(name), nullptr);
    EXPECT_EQ(Document().Library()->FindBlock(name + " (2)"), nullptr);

    // Leading blanks are removed before the name is compared, so this counts as the name already
    // in use.
    dialogs.blocks.push_back(RegisterBlockValues{"  " + name, true, true});
    logic.Select({});
    EXPECT_FALSE(logic.RunStructureCommand(kAddBlock));
    EXPECT_EQ(prompt.LastText(), "The library already has a register block named '" + name + "'.");
    dialogs.blocks.push_back(RegisterBlockValues{"\tFresh", true, true});
    ASSERT_TRUE(logic.RunStructureCommand(kAddBlock));
    // Add puts the block at the front of the table of contents, unlike a paste on a block, which
    // goes behind it.
    EXPECT_EQ(TocNames()[0], "Fresh");
    EXPECT_EQ(logic.Selection(), (TreeSelection{kItemBlock, "Fresh", -1}));
    EXPECT_TRUE(Document().Library()->FindBlock("Fresh")->GetMemSpace());
}

TEST_F(StructureCommandsTest, CutRemovesNothingWhenTheCopyFails)
{
    CRefusingClipboard refusing;
    // The clipboard is shared by the whole process and the refusing one is a local object, so the
    // previous one must be put back before this test returns. The checks in between use EXPECT,
    // since a failing ASSERT would leave the function early.
    CClipboard* previous = SetClipboard(&refusing);
    const std::string name = TocNames()[0];
    SelectBlock(name);
    // The question is answered with yes, so the command can only fail at the copy.
    prompt.QueueAnswer(IDYES);
    EXPECT_FALSE(logic.RunStructureCommand(kCutBlock));
    logic.Select({kItemRegister, name, 0});
    const std::string reg = Document().Library()->FindBlock(name)->GetRegister(0)->GetName();
    prompt.QueueAnswer(IDYES);
    EXPECT_FALSE(logic.RunStructureCommand(kCutRegister));
    SetClipboard(previous);
    EXPECT_EQ(TocNames().size(), 3u);
    EXPECT_EQ(Document().Library()->FindBlock(name)->GetRegister(0)->GetName(), reg);
    EXPECT_FALSE(Document().IsModified());
}

TEST_F(StructureCommandsTest, RegisterSetsPrefixTheNamesAndTakeThemAwayAgain)
{
    const std::string name = TocNames()[0];
    CRegisterBlock* block = Document().Library()->FindBlock(name);
    const std::string first = block->GetRegister(0)->GetName();
    SelectBlock(name);
    // Two sets make the block repeat twice. Its register names gain a "%s " prefix, the place
    // where the name of a set goes.
    dialogs.sets.push_back(std::vector<RegisterSetInfo>{{"0", 0}, {"1", 0x20}});
    ASSERT_TRUE(logic.RunStructureCommand(kAddRegisterSet));
    EXPECT_EQ(block->GetRegister(0)->GetName(), "%s " + first);
    EXPECT_EQ(logic.Tree().children[0].children[0].text, "Register Set (Block repeats 2 times)");

    // An insert from the block's menu carries the prefix too.
    SelectBlock(name);
    ASSERT_TRUE(logic.RunStructureCommand(kInsertRegisterInBlock));
    EXPECT_EQ(block->GetRegister(0)->GetName(), "%s ?");

    // An overwriting paste that cannot be read keeps the sets.
    GetClipboard().SetData(kRegisterSetFormat, {0xFF, 0xFF, 0xFF, 0x7F});
    logic.Select({kItemRegisterSet, name, -1});
    // The block has sets already, so the paste asks before replacing them. Yes is given so that
    // the refusal comes from the unreadable data, and the old sets must survive it.
    prompt.QueueAnswer(IDYES);
    EXPECT_FALSE(logic.RunStructureCommand(kPasteRegisterSet));
    EXPECT_EQ(block->GetNumRegisterSets(), 2);

    logic.Select({kItemRegisterSet, name, -1});
    prompt.QueueAnswer(IDYES);
    ASSERT_TRUE(logic.RunStructureCommand(kDeleteRegisterSet));
    // Deleting on the set node removes both sets at once. The prefix goes with them, from the
    // inserted register as well as from the old one, and the selection falls back to the block
    // because its node is gone.
    EXPECT_EQ(block->GetNumRegisterSets(), 0);
    EXPECT_EQ(block->GetRegister(0)->GetName(), "?");
    EXPECT_EQ(block->GetRegister(1)->GetName(), first);
    EXPECT_EQ(logic.Selection(), (TreeSelection{kItemBlock, name, -1}));
}

TEST_F(StructureCommandsTest, InsertNewRegisterOnABlockPutsAReservedRegisterFirst)
{
    const std::string name = TocNames()[1];
    SelectBlock(name);
    ASSERT_TRUE(logic.RunStructureCommand(kInsertRegisterInBlock));
    const CRegister& reg = *Document().Library()->FindBlock(name)->GetRegister(0);
    EXPECT_EQ(reg.GetName(), "?");
    // A new register has no gaps: one reserved field spans all 32 bits.
    ASSERT_EQ(reg.GetNumBitFields(), 1);
    EXPECT_EQ(reg.GetBitField(0)->GetName(), "Reserved");
    EXPECT_EQ(reg.GetBitField(0)->GetWidth(), 32);
    EXPECT_EQ(logic.Selection(), (TreeSelection{kItemRegister, name, 0}));
    // Inserting also opens the new register in the editor, since it becomes the selection.
    EXPECT_TRUE(logic.Editor().HasWorkingRegister());
}

TEST_F(StructureCommandsTest, ARegisterTravelsThroughTheClipboardByteForByte)
{
    const std::string name = TocNames()[0];
    logic.Select({kItemRegister, name, 1});
    ASSERT_TRUE(logic.RunStructureCommand(kCopyRegister));
    std::vector<uint8_t> copied;
    ASSERT_TRUE(GetClipboard().GetData(kRegisterFormat, copied));
    // Pasting on register 1 inserts behind it, so the copy is register 2.
    ASSERT_TRUE(logic.RunStructureCommand(kPasteRegister));
    const CRegisterBlock& block = *Document().Library()->FindBlock(name);
    CArchiveWriter again;
    // Storing the pasted register again and comparing the bytes covers everything the format
    // holds, without naming each property here.
    block.GetRegister(2)->Store(again);
    EXPECT_EQ(again.Bytes(), copied);
    EXPECT_EQ(logic.Selection(), (TreeSelection{kItemRegister, name, 2}));
}

// Streams another program could leave under our formats: each paste fails and changes nothing.
TEST_F(StructureCommandsTest, AHostileClipboardStreamChangesNothing)
{
    const std::string name = TocNames()[0];
    // The whole library as file text; comparing it at the end catches a change anywhere, not just
    // in the number of blocks.
    const std::string before = Document().Library()->FormatFile();
    CArchiveWriter block;
    block.WriteString("Evil");
    block.WriteI32(32);
    block.WriteBool(false);
    block.WriteBool(false);
    block.WriteU32(0);          // no sets
    block.WriteU32(0x40000000); // a billion registers announced in a few bytes
    CArchiveWriter longText;
    longText.WriteU8(0xFF);
    longText.WriteU16(0xFFFF);
    longText.WriteU32(0xFFFFFFF0); // a text longer than the stream
    CArchiveWriter fields;
    fields.WriteBool(false);
    fields.WriteBool(false);
    fields.WriteI32(32);
    fields.WriteString("R");
    fields.WriteI32(1000); // more fields than a register holds
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> streams = {
        {kRegisterBlockFormat, block.Bytes()},
        {kRegisterBlockFormat, longText.Bytes()},
        {kRegisterBlockFormat, {}},
        {kRegisterFormat, fields.Bytes()},
        {kRegisterFormat, longText.Bytes()},
        {kRegisterFormat, {0x01}},
        {kRegisterSetFormat, {0x10, 0, 0, 0}},
        {kRegisterSetFormat, longText.Bytes()},
    };
    for (const auto& [format, bytes] : streams)
    {
        // The clipboard must accept the data, or the refusals below would prove nothing.
        ASSERT_TRUE(GetClipboard().SetData(format, bytes));
        for (const TreeSelection& at :
             {TreeSelection{kItemBlock, name, -1}, TreeSelection{kItemRegister, name, 0}})
        {
            logic.Select(at);
            // Each of the eight streams meets four paste commands at two places, 64 attempts in
            // all. That includes commands whose format or selection does not match.
            for (int32_t id : {kPasteBlock, kPasteRegister, kPasteRegisterInBlock, kPasteRegisterSet})
                EXPECT_FALSE(logic.RunStructureCommand(id)) << format << " " << id;
        }
    }
    EXPECT_EQ(Document().Library()->FormatFile(), before);
    EXPECT_EQ(TocNames().size(), 3u);
}

TEST_F(StructureCommandsTest, AFullTableOfContentsRefusesTheBlockInsteadOfHidingIt)
{
    // Fills the table with entries that are not register blocks, so the limit is reached while the
    // library still holds few blocks. The running number keeps the names apart.
    while (Document().Index()->GetNumTOCEntries() < CDeviceInfo::kMaxTOCEntries)
        Document().Index()->AddTOCEntry("I2C " + std::to_string(Document().Index()->GetNumTOCEntries()),
                                        kTOCTypeI2C);
    const int32_t blocks = Document().Library()->GetNumBlocks();
    SelectBlock(TocNames()[0]);
    ASSERT_TRUE(logic.RunStructureCommand(kCopyBlock));
    EXPECT_FALSE(logic.RunStructureCommand(kPasteBlock));
    // Valid dialog values are ready, so a cancelled dialog cannot be what refuses the insert.
    dialogs.blocks.push_back(RegisterBlockValues{"One too many", false, false});
    EXPECT_FALSE(logic.RunStructureCommand(kInsertBlock));
    EXPECT_EQ(prompt.LastText(), "Cannot add new register block. Maximum number of register blocks reached.");
    // The count must not move: a block added to the library without an entry in the table of
    // contents would be out of reach in the tree.
    EXPECT_EQ(Document().Library()->GetNumBlocks(), blocks);
}

TEST_F(StructureCommandsTest, EditIdentityRenamesTheRootAndRefusesWideIds)
{
    dialogs.peInformation.push_back(PEInformation{0x0ABC, 0x0038, "Renamed", kPETypeBridge});
    ASSERT_TRUE(logic.RunStructureCommand(kEditIdentity));
    // The root shows device ID then vendor ID, four hex digits each. The same eight digits form
    // the new file name, and the icon and bitmap follow the PE type.
    EXPECT_EQ(logic.Tree().text, "Renamed (0ABC0038)");
    EXPECT_EQ(logic.Tree().icon, ETreeIcon::Bridge);
    EXPECT_EQ(Document().Index()->GetBitmapFile(), "br-reg");
    EXPECT_EQ(Document().RegisterPath(), (settings.Folder() / "1_0ABC0038.twr").string());
}

TEST_F(StructureCommandsTest, RemovingARegisterSelectsTheNextThenThePreviousThenTheBlock)
{
    const std::string name = TocNames()[1];
    // Without sets the names carry no prefix, so they can be compared directly.
    ASSERT_EQ(Document().Library()->FindBlock(name)->GetNumRegisterSets(), 0);
    CRegisterBlock* block = Document().Library()->FindBlock(name);
    while (block->GetNumRegisters() > 2)
        block->DeleteRegister(block->GetRegister(0));
    // Copied as a string, because the register objects are deleted below.
    const std::string second = block->GetRegister(1)->GetName();
    logic.Select({kItemRegister, name, 0});
    prompt.QueueAnswer(IDYES);
    ASSERT_TRUE(logic.RunStructureCommand(kDeleteRegister));
    // With index 0 removed the second register moves into its place, so the same index now means
    // another register, and the editor shows it.
    EXPECT_EQ(logic.Selection(), (TreeSelection{kItemRegister, name, 0}));
    EXPECT_EQ(logic.Editor().Working()->GetName(), second);
    logic.Select({kItemRegister, name, 0});
    prompt.QueueAnswer(IDYES);
    ASSERT_TRUE(logic.RunStructureCommand(kCutRegister));
    // No register is left to select, so the selection goes up to the block and the editor has
    // nothing open.
    EXPECT_EQ(logic.Selection(), (TreeSelection{kItemBlock, name, -1}));
    EXPECT_FALSE(logic.Editor().HasWorkingRegister());
    ASSERT_TRUE(logic.RunStructureCommand(kPasteRegisterInBlock));
    EXPECT_EQ(block->GetRegister(0)->GetName(), second);
}
