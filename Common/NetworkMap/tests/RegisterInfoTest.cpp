#include "RegisterInfo.h"
#include "ArchiveWriter.h"
#include "LibraryFileText.h"
#include "RecordingCanvas.h"
#include "ScriptedPrompt.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
const std::string kGolden = TARNWICK_TEST_GOLDEN_DIR;

std::unique_ptr<CRegister> NewRegister(const CRegisterBlock& block, const std::string& name,
                                       int32_t width = 0)
{
    auto reg = std::make_unique<CRegister>();
    reg->SetNumBits(width ? width : block.GetNumRegisterBits());
    reg->SetBitOrder(block.GetBitOrder());
    reg->SetMemSpace(block.GetMemSpace());
    reg->SetName(name);
    return reg;
}

// A library with the awkward cases: XML specials, non-ASCII text, "--" in a comment, both bit orders,
// both spaces, register sets, and a register wider than its block.
CRegisterInfo MakeLibrary()
{
    CRegisterInfo library(0x1234, 0x5678);
    library.SetCommentText("Made for tests & <checks>\nSecond -- line\n\nThird-\n");

    auto ports = std::make_unique<CRegisterBlock>();
    ports->SetName("Ports & \"Lanes\"");
    ports->SetBitOrder(true);
    ports->AddRegisterSet(std::make_unique<RegisterSetInfo>(RegisterSetInfo{"Port 0", 0}));
    ports->AddRegisterSet(std::make_unique<RegisterSetInfo>(RegisterSetInfo{"Port <1>", 0x1A0}));
    auto control = NewRegister(*ports, "Port %s Gr\xC3\xB6\xC3\x9F"
                                       "e 'ctl'");
    control->SetOffset(0x15C);
    control->AddBitField(MakeField("Enable", 0, 0, 1, 0xFF00FF00));
    control->GetBitField(0)->AddValue("0=Off & idle");
    control->GetBitField(0)->AddValue("1=On <busy>");
    control->AddBitField(MakeField("Speed", 1, 3, 0, 0xFF123456));
    auto reserved = MakeField("x", 4, 31);
    reserved->MakeReserved();
    control->AddBitField(std::move(reserved));
    ports->AddRegister(std::move(control));
    library.AddBlock(std::move(ports));

    auto windows = std::make_unique<CRegisterBlock>();
    windows->SetName("Windows");
    windows->SetNumRegisterBits(16);
    windows->SetMemSpace(true);
    auto window = NewRegister(*windows, "Window");
    window->SetLocalAddr(0x123456789Aull);
    window->SetRIOAddr(0xFFFFFFFF00000000ull);
    window->AddBitField(MakeField("Base", 0, 15, 1));
    windows->AddRegister(std::move(window));
    library.AddBlock(std::move(windows));

    auto bytes = std::make_unique<CRegisterBlock>();
    bytes->SetName("Bytes");
    bytes->SetNumRegisterBits(8);
    bytes->SetBitOrder(true);
    auto wide = NewRegister(*bytes, "Wide", 32);
    wide->SetOffset(0x20);
    wide->AddBitField(MakeField("Top", 0, 7));
    wide->AddBitField(MakeField("Bottom", 24, 31));
    bytes->AddRegister(std::move(wide));
    library.AddBlock(std::move(bytes));
    return library;
}

// A library of block holding reg, written and read back.
CRegisterInfo RoundTrip(std::unique_ptr<CRegisterBlock> block, std::unique_ptr<CRegister> reg,
                        const std::string& comment = "")
{
    CRegisterInfo library;
    library.SetCommentText(comment);
    block->AddRegister(std::move(reg));
    library.AddBlock(std::move(block));
    CScriptedPrompt prompt;
    CRegisterInfo back;
    EXPECT_TRUE(back.ReadText(library.FormatFile())) << prompt.LastText();
    return back;
}

std::vector<uint8_t> Archived(const CRegisterInfo& library)
{
    CArchiveWriter archive;
    for (int32_t i = 0; i < library.GetNumBlocks(); ++i)
        library.GetBlock(i)->Store(archive);
    return archive.Bytes();
}

// A library file of one block with the given attributes and one register body.
std::string OneRegister(const std::string& blockAttributes, const std::string& registerBody,
                        const std::string& version = "1.3")
{
    return "<?xml version=\"1.0\"?>\n<TarnwickMemoryMap Version=\"" + version +
           "\">\n<RegisterBlock Name=\"B\" " + blockAttributes + "><RegisterList><Register>" + registerBody +
           "</Register></RegisterList></RegisterBlock></TarnwickMemoryMap>\n";
}

std::string Field(const std::string& body)
{
    return "<ByteOffset>0x10</ByteOffset><Name>R</Name><BitFieldList><BitField>" + body +
           "</BitField></BitFieldList>";
}
} // namespace

TEST(RegisterLibraryFile, WriterMatchesTheGoldenFileByteForByte)
{
    EXPECT_EQ(MakeLibrary().FormatFile(), ReadBytes(kGolden + "Awkward.twr"));
}

TEST(RegisterLibraryFile, WriteReadWriteKeepsEverything)
{
    TempFolder folder;
    const CRegisterInfo library = MakeLibrary();
    ASSERT_TRUE(library.SaveFile(folder.File("a.twr")));
    CScriptedPrompt prompt;
    CRegisterInfo back(0x1234, 0x5678);
    ASSERT_TRUE(back.ReadFile(folder.File("a.twr")));
    EXPECT_TRUE(prompt.Texts().empty());
    const std::vector<uint8_t> got = Archived(back);
    const std::vector<uint8_t> want = Archived(library);
    const auto diff = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
    EXPECT_TRUE(diff.first == got.end() && diff.second == want.end())
        << "archives differ at byte " << (diff.first - got.begin());
    EXPECT_EQ(back.GetCommentText(), "Made for tests & <checks>\nSecond - - line\nThird- \n");
    // The wide register in its 8-bit block keeps its width and its bits.
    const CRegister& wide = *back.FindBlock("Bytes")->GetRegister(0);
    EXPECT_EQ(wide.GetNumBits(), 32);
    EXPECT_EQ(wide.GetBitField(1)->GetFirstBit(), 24);
    ASSERT_TRUE(back.SaveFile(folder.File("b.twr")));
    EXPECT_EQ(ReadBytes(folder.File("b.twr")), ReadBytes(folder.File("a.twr")));
}

TEST(RegisterLibraryFile, RegistersAreWrittenByTheirBlocksOrderAndSpace)
{
    // A register made with the defaults (MSB_Lo, maintenance space) or left behind when its block's
    // order or space changed still reads back with its fields and addresses.
    for (const bool blockFlags : {true, false})
    {
        auto block = std::make_unique<CRegisterBlock>();
        block->SetName("B");
        block->SetBitOrder(blockFlags);
        block->SetMemSpace(blockFlags);
        auto reg = NewRegister(*block, "R");
        reg->SetBitOrder(!blockFlags);
        reg->SetMemSpace(!blockFlags);
        reg->SetOffset(0x40);
        reg->SetLocalAddr(0x1000);
        reg->SetRIOAddr(0x2000);
        reg->AddBitField(MakeField("F", 0, 3));
        const CRegisterInfo back = RoundTrip(std::move(block), std::move(reg));
        ASSERT_EQ(back.GetNumBlocks(), 1) << blockFlags;
        const CRegister& read = *back.GetBlock(0)->GetRegister(0);
        EXPECT_EQ(read.GetBitField(0)->GetFirstBit(), 0) << blockFlags;
        EXPECT_EQ(read.GetBitField(0)->GetLastBit(), 3) << blockFlags;
        EXPECT_EQ(read.GetMemSpace(), blockFlags);
        if (blockFlags)
        {
            EXPECT_EQ(read.GetLocalAddr(), 0x1000u);
            EXPECT_EQ(read.GetRIOAddr(), 0x2000u);
        }
        else
        {
            EXPECT_EQ(read.GetOffset(), 0x40u);
        }
    }
}

TEST(RegisterLibraryFile, TabsAndLineBreaksInNamesSurvive)
{
    auto block = std::make_unique<CRegisterBlock>();
    block->SetName("Tab\there\nand\r\nthere");
    auto reg = NewRegister(*block, "Two\nlines\r");
    reg->AddBitField(MakeField("F\tG", 0, 31));
    const CRegisterInfo back = RoundTrip(std::move(block), std::move(reg));
    ASSERT_EQ(back.GetNumBlocks(), 1);
    EXPECT_EQ(back.GetBlock(0)->GetName(), "Tab\there\nand\r\nthere");
    EXPECT_EQ(back.GetBlock(0)->GetRegister(0)->GetName(), "Two\nlines");
    EXPECT_EQ(back.GetBlock(0)->GetRegister(0)->GetBitField(0)->GetName(), "F\tG");
}

TEST(RegisterLibraryFile, OneStray8BitTextDoesNotSpoilTheOthers)
{
    auto block = std::make_unique<CRegisterBlock>();
    block->SetName("Gr\xC3\xB6\xC3\x9F"
                   "e");
    auto reg = NewRegister(*block, "Caf\xE9"); // 8-bit text, as a legacy program hands it over
    reg->AddBitField(MakeField("\x80", 0, 31));
    const CRegisterInfo back = RoundTrip(std::move(block), std::move(reg),
                                         "Ma\xDF"
                                         "e\n");
    ASSERT_EQ(back.GetNumBlocks(), 1);
    EXPECT_EQ(back.GetCommentText(), "Ma\xC3\x9F"
                                     "e\n");
    EXPECT_EQ(back.GetBlock(0)->GetName(), "Gr\xC3\xB6\xC3\x9F"
                                           "e");
    EXPECT_EQ(back.GetBlock(0)->GetRegister(0)->GetName(), "Caf\xC3\xA9");
    EXPECT_EQ(back.GetBlock(0)->GetRegister(0)->GetBitField(0)->GetName(), "\xE2\x82\xAC");
}

TEST(RegisterLibraryFile, SampleLibrariesReadAndWriteBackUnchanged)
{
    for (const char* name : {"0_FFFFFFFE.twr", "0_FFFFFFFF.twr"})
    {
        CScriptedPrompt prompt;
        CRegisterInfo library(0xFFFF, name[9] == 'E' ? 0xFFFE : 0xFFFF);
        const std::string path = std::string(TARNWICK_SOURCE_MODULE_DIR) + name;
        ASSERT_TRUE(library.ReadFile(path)) << name;
        EXPECT_TRUE(prompt.Texts().empty()) << name;
        EXPECT_EQ(library.GetNumBlocks(), 3) << name;
        EXPECT_EQ(library.FormatFile(), ReadBytes(path)) << name;
    }
}

TEST(RegisterLibraryFile, ReaderRules)
{
    struct Case
    {
        const char* what;
        std::string text;
        int32_t first, last, access;
        ArgbColor color;
    };
    const Case cases[] = {
        {"MSB_Hi 31:24", OneRegister("BitOrder=\"msb_hi\"", Field("<Bits>31:24</Bits><Name>F</Name>")), 0, 7,
         0, kOpaqueWhite},
        {"MSB_Hi 24:31", OneRegister("BitOrder=\"MSB_HI\"", Field("<Bits>24:31</Bits><Name>F</Name>")), 0, 7,
         0, kOpaqueWhite},
        {"one bit", OneRegister("BitOrder=\"MSB_Lo\"", Field("<Bits>5</Bits><Name>F</Name>")), 5, 5, 0,
         kOpaqueWhite},
        {"access W", OneRegister("", Field("<Access>W</Access><Bits>3:0</Bits><Name>F</Name>")), 0, 3, 1,
         kOpaqueWhite},
        {"access RW", OneRegister("", Field("<Access>RW</Access><Bits>0</Bits><Name>F</Name>")), 0, 0, 1,
         kOpaqueWhite},
        {"colour", OneRegister("", Field("<Bits>0</Bits><Name>F</Name><Color>0x12AB34</Color>")), 0, 0, 0,
         0xFF12AB34},
        {"bad colour", OneRegister("", Field("<Bits>0</Bits><Name>F</Name><Color>12AB34</Color>")), 0, 0, 0,
         kOpaqueWhite},
        {"8-bit MSB_Hi",
         OneRegister("NumRegisterBits=\"8\" BitOrder=\"MSB_Hi\"", Field("<Bits>7:6</Bits><Name>F</Name>")), 0,
         1, 0, kOpaqueWhite},
    };
    for (const Case& c : cases)
    {
        CScriptedPrompt prompt;
        CRegisterInfo library;
        ASSERT_TRUE(library.ReadText(c.text)) << c.what << ": " << prompt.LastText();
        const CBitField& field = *library.GetBlock(0)->GetRegister(0)->GetBitField(0);
        EXPECT_EQ(field.GetFirstBit(), c.first) << c.what;
        EXPECT_EQ(field.GetLastBit(), c.last) << c.what;
        EXPECT_EQ(field.GetWidth(), c.last - c.first + 1) << c.what;
        EXPECT_EQ(field.GetAccess(), c.access) << c.what;
        EXPECT_EQ(field.GetColor(), c.color) << c.what;
    }
}

TEST(RegisterLibraryFile, BlockAttributesAndAddresses)
{
    const std::string io =
        "<LocalAddr>0xFFFFFFFFFFFFFFFF</LocalAddr><RIO_Addr>0x10</RIO_Addr><Name>R</Name><BitFieldList/>";
    CScriptedPrompt prompt;
    CRegisterInfo library;
    ASSERT_TRUE(library.ReadText(OneRegister("MemSpace=\"io\" NumRegisterBits=\"x\"", io)));
    const CRegisterBlock& block = *library.GetBlock(0);
    EXPECT_TRUE(block.GetMemSpace());
    EXPECT_EQ(block.GetNumRegisterBits(), 32);
    EXPECT_EQ(block.GetRegister(0)->GetLocalAddr(), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(block.GetRegister(0)->GetRIOAddr(), 0x10u);
    EXPECT_TRUE(block.GetRegister(0)->GetMemSpace());

    CRegisterInfo other;
    const std::string sets =
        "<RegisterBlock Name=\" \tNamed\" MemSpace=\"Memory\" NumRegisterBits=\"12\">"
        "<RegisterSets><RegisterSetInfo><Name>S</Name><Offset>16</Offset></RegisterSetInfo>"
        "<RegisterSetInfo><Name>T</Name><Offset>0x20</Offset></RegisterSetInfo></RegisterSets>"
        "<RegisterList><Register>" +
        Field("<Bits>30:31</Bits><Name>F</Name>") + "</Register></RegisterList></RegisterBlock>";
    ASSERT_TRUE(other.ReadText("<?xml version=\"1.0\"?>\n<TarnwickMemoryMap Version=\"1.3\">" + sets +
                               "</TarnwickMemoryMap>"));
    const CRegisterBlock& named = *other.FindBlock("Named");
    EXPECT_FALSE(named.GetMemSpace());
    EXPECT_EQ(named.GetRegisterSet(0)->offset, 16u);
    EXPECT_EQ(named.GetRegisterSet(1)->offset, 0x20u);
    EXPECT_EQ(named.GetRegister(0)->GetNumBits(), 32) << "a width registers refuse leaves them at 32";
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST(RegisterLibraryFile, BadFilesAreReportedAndLeaveTheLibraryAsItWas)
{
    const std::string version = "Invalid file format.  Missing or bad document version";
    const std::string format = "Invalid register library file format.";
    std::string fields33;
    for (int i = 0; i < 33; ++i)
        fields33 += "<BitField><Bits>0</Bits><Name>F</Name></BitField>";
    struct Case
    {
        const char* what;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"version 1.2", OneRegister("", Field("<Bits>0</Bits><Name>F</Name>"), "1.2"), version},
        {"version 1.30", OneRegister("", Field("<Bits>0</Bits><Name>F</Name>"), "1.30"), version},
        {"no version", "<TarnwickMemoryMap/>", version},
        {"wrong root", "<TarnwickDeviceInfo Version=\"1.3\"/>", version},
        {"not XML", "<TarnwickMemoryMap Version=\"1.3\">", format},
        {"empty", "", format},
        {"ByteOffset 0X10", OneRegister("", "<ByteOffset>0X10</ByteOffset><Name>R</Name><BitFieldList/>"),
         format},
        {"ByteOffset 16", OneRegister("", "<ByteOffset>16</ByteOffset><Name>R</Name><BitFieldList/>"),
         format},
        {"ByteOffset too wide",
         OneRegister("", "<ByteOffset>0x100000000</ByteOffset><Name>R</Name><BitFieldList/>"), format},
        {"no register name", OneRegister("", "<ByteOffset>0x0</ByteOffset><BitFieldList/>"), format},
        {"no field list", OneRegister("", "<ByteOffset>0x0</ByteOffset><Name>R</Name>"), format},
        {"no block name",
         "<TarnwickMemoryMap "
         "Version=\"1.3\"><RegisterBlock><RegisterList/></RegisterBlock></TarnwickMemoryMap>",
         format},
        {"no register list",
         "<TarnwickMemoryMap Version=\"1.3\"><RegisterBlock Name=\"B\"/></TarnwickMemoryMap>", format},
        {"33 fields",
         OneRegister("", "<ByteOffset>0x0</ByteOffset><Name>R</Name><BitFieldList>" + fields33 +
                             "</BitFieldList>"),
         format},
        {"bits beyond the width", OneRegister("", Field("<Bits>40:45</Bits><Name>F</Name>")),
         format + "\n\nBits 40:45 of the field \"F\" in register \"R\" lie beyond its 32 bits."},
        {"MSB_Hi bits beyond an 8-bit width",
         OneRegister("NumRegisterBits=\"8\" BitOrder=\"MSB_Hi\"", Field("<Bits>8</Bits><Name>F</Name>")),
         format + "\n\nBits 8 of the field \"F\" in register \"R\" lie beyond its 8 bits."},
        {"31:0 of an 8-bit register",
         OneRegister("NumRegisterBits=\"8\"", Field("<Bits>31:0</Bits><Name>All</Name>")),
         format + "\n\nBits 31:0 of the field \"All\" in register \"R\" lie beyond its 8 bits."},
        {"negative bit", OneRegister("", Field("<Bits>-1:3</Bits><Name>F</Name>")),
         format + "\n\nBits -1:3 of the field \"F\" in register \"R\" lie beyond its 32 bits."},
        {"block width -8", OneRegister("NumRegisterBits=\"-8\"", Field("<Bits>31:0</Bits><Name>F</Name>")),
         format +
             "\n\nNumRegisterBits \"-8\" of register block \"B\" is not a register width (1 to 32 bits)."},
        {"block width 0", OneRegister("NumRegisterBits=\"0\"", Field("<Bits>0</Bits><Name>F</Name>")),
         format +
             "\n\nNumRegisterBits \"0\" of register block \"B\" is not a register width (1 to 32 bits)."},
        {"block width 4294967296",
         OneRegister("NumRegisterBits=\"4294967296\"", Field("<Bits>0</Bits><Name>F</Name>")),
         format +
             "\n\nNumRegisterBits \"4294967296\" of register block \"B\" is not a register width (1 to 32 "
             "bits)."},
        {"block width 33", OneRegister("NumRegisterBits=\"33\"", Field("<Bits>0</Bits><Name>F</Name>")),
         format +
             "\n\nNumRegisterBits \"33\" of register block \"B\" is not a register width (1 to 32 bits)."},
        {"register width -8",
         OneRegister("", "<ByteOffset>0x10</ByteOffset><Name>R</Name><NumRegisterBits>-8</NumRegisterBits>"
                         "<BitFieldList/>"),
         format + "\n\nNumRegisterBits \"-8\" of register \"R\" is not a register width (1 to 32 bits)."},
        {"no bits", OneRegister("", Field("<Name>F</Name>")), format},
        {"no field name", OneRegister("", Field("<Bits>1</Bits>")), format},
        {"bad set offset",
         "<TarnwickMemoryMap Version=\"1.3\"><RegisterBlock "
         "Name=\"B\"><RegisterSets><RegisterSetInfo><Name>S</Name><Offset>x</Offset></RegisterSetInfo></"
         "RegisterSets><RegisterList/></RegisterBlock></TarnwickMemoryMap>",
         format},
    };
    for (const Case& c : cases)
    {
        CScriptedPrompt prompt;
        CRegisterInfo library;
        library.SetCommentText("kept\n");
        auto existing = std::make_unique<CRegisterBlock>();
        existing->SetName("Existing");
        library.AddBlock(std::move(existing));
        // A good block in front of the bad one must not be appended either.
        std::string text = c.text;
        const size_t at = text.find("<RegisterBlock");
        if (at != std::string::npos)
            text.insert(at, "<RegisterBlock Name=\"Good\"><RegisterList/></RegisterBlock>");
        EXPECT_FALSE(library.ReadText(text)) << c.what;
        EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{c.message})) << c.what;
        EXPECT_EQ(library.GetNumBlocks(), 1) << c.what;
        EXPECT_EQ(library.GetCommentText(), "kept\n") << c.what;
    }
}

TEST(RegisterLibraryFile, FileLevelFailuresHaveTheirOwnMessages)
{
    TempFolder folder;
    CScriptedPrompt prompt;
    CRegisterInfo library;
    EXPECT_FALSE(library.ReadFile(folder.File("missing.twr")));
    EXPECT_FALSE(library.ReadFile(folder.Path().string()));
    // A FIFO in the library's place is not waited on.
    ASSERT_EQ(mkfifo(folder.File("fifo.twr").c_str(), 0600), 0);
    EXPECT_FALSE(library.ReadFile(folder.File("fifo.twr")));
    // A file far larger than any library is not read into memory (the file is sparse).
    const std::string huge = folder.File("huge.twr");
    WriteBytes(huge, "<");
    std::filesystem::resize_file(huge, kMaxLibraryFileBytes + 1);
    EXPECT_FALSE(library.ReadFile(huge));
    EXPECT_EQ(prompt.Texts(),
              (std::vector<std::string>{"Unable to find register file", "Unable to find register file",
                                        "Unable to find register file",
                                        "Unable to allocate memory for register file."}));
}

TEST(RegisterLibraryFile, CommentsAndEncodings)
{
    CScriptedPrompt prompt;
    // A byte-order mark, three head comments (one of controls only), a comment after the root that is
    // not kept, 8-bit text.
    const std::string text =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n  <!--one & two-->\r\n"
        "<!--second-->\r\n<!--\x01\x02-->\r\n<TarnwickMemoryMap Version=\"1.3\">\r\n<!--inside-->\r\n"
        "<RegisterBlock Name=\"Caf\xE9\"><RegisterList/></RegisterBlock></TarnwickMemoryMap>\r\n";
    CRegisterInfo library;
    ASSERT_TRUE(library.ReadText(text));
    EXPECT_EQ(library.GetCommentText(), "one & two\nsecond\n\n") << "controls XML cannot hold are dropped";
    EXPECT_EQ(library.GetBlock(0)->GetName(), "Caf\xC3\xA9");
    const std::string written = library.FormatFile();
    EXPECT_NE(written.find("<!--one & two-->\r\n<!--second-->\r\n<TarnwickMemoryMap"), std::string::npos);
    EXPECT_EQ(written.find("inside"), std::string::npos);
    EXPECT_NE(written.find("Name=\"Caf\xC3\xA9\""), std::string::npos);
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST(RegisterLibraryFile, MalformedValueListsAreReportedOnceAtLoad)
{
    CScriptedPrompt prompt;
    const std::string values =
        "<ValueList><Value>zz=Bad</Value><Value>qq=Worse</Value><Value>1=Good</Value></ValueList>";
    const std::string body = "<ByteOffset>0x0</ByteOffset><Name>R</Name><BitFieldList>"
                             "<BitField><Bits>0</Bits><Name>A</Name>" +
                             values +
                             "</BitField>"
                             "<BitField><Bits>1</Bits><Name>B</Name>" +
                             values + "</BitField></BitFieldList>";
    CRegisterInfo library;
    ASSERT_TRUE(library.ReadText(OneRegister("", body)));
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{"Invalid data entry."}));
    EXPECT_EQ(library.GetBlock(0)->GetRegister(0)->GetBitField(0)->GetValueDescription(1), "Good");
    EXPECT_EQ(prompt.Texts().size(), 1u);
}

TEST(RegisterLibraryFile, TarnwickReadsNamesAsWrittenAndTurnsOnTheDrawingSwitches)
{
    CRegister::ResetDrawingSwitches();
    CScriptedPrompt prompt;
    const std::string text =
        "<?xml version=\"1.0\"?>\n<!--note-->\n<TarnwickMemoryMap Version=\"1.3\">"
        "<RegisterBlock Name=\"  Spaced\"><RegisterList/></RegisterBlock></TarnwickMemoryMap>";
    RegisterReadOptions options;
    options.readComments = false;
    options.trimBlockNames = false;
    options.turnOnDrawingSwitches = true;
    CRegisterInfo library;
    ASSERT_TRUE(library.ReadText(text, options));
    EXPECT_EQ(library.GetBlock(0)->GetName(), "  Spaced");
    EXPECT_EQ(library.GetCommentText(), "");
    CRegister reg;
    CRecordingCanvas canvas;
    int32_t y = 0;
    reg.Draw(canvas, 0, y, 0, "", 0, 0, 0xFF000000, false, false, 0, 0, -1);
    const auto images = canvas.OfKind(CRecordingCanvas::Kind::Image);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].imageId, 175);
    EXPECT_EQ(images[1].imageId, 239);
    EXPECT_EQ(canvas.Texts()[0], "Node 1");
    CRegister::ResetDrawingSwitches();
}

TEST(RegisterLibraryFile, AFailedSaveIsReportedAndKeepsTheOldFile)
{
    TempFolder folder;
    const CRegisterInfo library = MakeLibrary();
    EXPECT_FALSE(library.SaveFile(folder.File("missing/a.twr")));
    const std::string path = folder.File("a.twr");
    WriteBytes(path, "old");
    ASSERT_TRUE(library.SaveFile(path));
    EXPECT_EQ(ReadBytes(path), library.FormatFile());
    std::filesystem::create_directory(folder.File("dir.twr"));
    WriteBytes(folder.File("dir.twr/inside"), "x");
    EXPECT_FALSE(library.SaveFile(folder.File("dir.twr")));
    EXPECT_EQ(ReadBytes(folder.File("dir.twr/inside")), "x");
    // A read-only library is not replaced, not even by the super-user.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    CRegisterInfo other(0x1111, 0x2222);
    EXPECT_FALSE(other.SaveFile(path));
    EXPECT_EQ(ReadBytes(path), library.FormatFile());
}

TEST(RegisterLibraryFile, BlocksAreFoundByExactName)
{
    CRegisterInfo library = MakeLibrary();
    EXPECT_NE(library.FindBlock("Windows"), nullptr);
    EXPECT_EQ(library.FindBlock("windows"), nullptr);
    std::vector<std::string> visited;
    for (CRegisterBlock* block = library.GetFirstBlock(); block; block = library.GetNextBlock())
    {
        visited.push_back(block->GetName());
        if (block->GetName() == "Windows")
        {
            EXPECT_TRUE(library.RemoveBlock("Windows")); // while walking: the walk goes on after it
        }
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"Ports & \"Lanes\"", "Windows", "Bytes"}));
    EXPECT_FALSE(library.RemoveBlock("Windows"));
    EXPECT_EQ(library.GetNumBlocks(), 2);
    library.DeleteAllBlocks();
    EXPECT_EQ(library.GetNumBlocks(), 0);
    EXPECT_EQ(library.GetFirstBlock(), nullptr);
}
