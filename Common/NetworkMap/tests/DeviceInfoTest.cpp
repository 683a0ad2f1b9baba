#include "DeviceInfo.h"
#include "LibraryFileText.h"
#include "ModuleFolder.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
std::string IndexFile(const std::string& version, const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<TarnwickDeviceInfo Version=\"" + version +
           "\" >" + body + "</TarnwickDeviceInfo>\r\n";
}

const std::string kGoodBody =
    "<BitmapFile>sw-reg</BitmapFile><PEType>SP</PEType><CommonName>Name</CommonName>"
    "<TOC><TOCEntry Type=\"Register\">A</TOCEntry><TOCEntry Type=\"I2C\">B</TOCEntry></TOC>";

CDeviceInfo WithEntries(int count)
{
    CDeviceInfo info;
    for (int i = 0; i < count; ++i)
        info.AddTOCEntry("E" + std::to_string(i), kTOCTypeRegister);
    return info;
}

std::vector<std::string> Entries(const CDeviceInfo& info)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < info.GetNumTOCEntries(); ++i)
        names.push_back(info.GetTOCEntryName(i));
    return names;
}
} // namespace

TEST(DeviceIndexFile, VersionAndStructureRules)
{
    TempFolder folder;
    const std::string path = folder.File("1_12345678.twi");
    const std::string bad = "The following support file has a bad document version tag:\n\n" + path;
    const std::string unsupported = "Unsupported file version detected on the following support file:\n\n" +
                                    path + "\n\nPlease install the latest version.";
    const std::string missing =
        "The following support file has a bad or missing document version tag:\n\n" + path;
    struct Case
    {
        std::string text;
        std::string message; // empty: read
    };
    const Case cases[] = {
        {IndexFile("1.3", kGoodBody), ""},
        {IndexFile("1.03", kGoodBody), ""},
        {IndexFile("1.4", kGoodBody), unsupported},
        {IndexFile("2.3", kGoodBody), unsupported},
        {IndexFile("0.65539", kGoodBody), unsupported},
        {IndexFile("13", kGoodBody), bad},
        {IndexFile("x.3", kGoodBody), bad},
        {"<TarnwickDeviceInfo>" + kGoodBody + "</TarnwickDeviceInfo>", missing},
        {"<TarnwickMemoryMap Version=\"1.3\"/>", missing},
        {"<?xml version=\"1.0\"?>", "Document element is null."},
        {IndexFile("1.3", "<PEType>S</PEType><TOC/>"), "Invalid file format.  Missing BitmapFile\n\n" + path},
        {IndexFile("1.3", "<BitmapFile>b</BitmapFile><TOC/>"),
         "Invalid file format.  Missing PEType\n\n" + path},
        {IndexFile("1.3", "<BitmapFile>b</BitmapFile><PEType>S</PEType>"),
         "Invalid file format.  Can't find TOC\n\n" + path},
        {IndexFile("1.3", "<BitmapFile>b</BitmapFile><PEType>S</PEType><TOC><TOCEntry>A</TOCEntry></TOC>"),
         "Invalid file format.  Bad or missing 'Type' attribute on TOCEntry element.\n\n" + path},
        {IndexFile("1.3", "<BitmapFile>b</BitmapFile><PEType>S</PEType><TOC><TOCEntry "
                          "Type=\"register\">A</TOCEntry></TOC>"),
         "Invalid file format.  Invalid Type attribute on TOCEntry element.\n\n" + path},
    };
    for (const Case& c : cases)
    {
        WriteBytes(path, c.text);
        CScriptedPrompt prompt;
        CDeviceInfo info = WithEntries(1);
        info.SetCommonName("before");
        const bool read = info.ReadFile(path);
        EXPECT_EQ(read, c.message.empty()) << c.text;
        EXPECT_EQ(prompt.LastText(), c.message) << c.text;
        if (!read)
        {
            EXPECT_EQ(Entries(info), (std::vector<std::string>{"E0"})) << "a bad file changes nothing";
            EXPECT_EQ(info.GetCommonName(), "before");
        }
    }
    CScriptedPrompt prompt;
    CDeviceInfo info;
    EXPECT_FALSE(info.ReadFile(folder.File("absent.twi")));
    EXPECT_EQ(prompt.LastText().rfind("Error parsing file " + folder.File("absent.twi"), 0), 0u);
    // A folder opens but cannot be read: a failed read, not an empty file.
    EXPECT_FALSE(info.ReadFile(folder.Path().string()));
    EXPECT_EQ(prompt.LastText(), "Error parsing file " + folder.Path().string());
}

TEST(DeviceIndexFile, ReadsEveryPart)
{
    TempFolder folder;
    WriteBytes(folder.File("a.twi"), "<?xml version=\"1.0\"?>\r\n<!--first-->\r\n <!--second--> \r\n"
                                     "<TarnwickDeviceInfo Version=\"1.3\">" +
                                         kGoodBody + "</TarnwickDeviceInfo>");
    CScriptedPrompt prompt;
    CDeviceInfo info;
    ASSERT_TRUE(info.ReadFile(folder.File("a.twi")));
    EXPECT_EQ(info.GetBitmapFile(), "sw-reg");
    EXPECT_EQ(info.GetPEType(), kPETypeSwitch | kPETypeProcessor);
    EXPECT_EQ(info.GetCommonName(), "Name");
    EXPECT_EQ(info.GetCommentText(), "first\nsecond\n");
    EXPECT_EQ(Entries(info), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(info.GetTOCEntryType(1), kTOCTypeI2C);
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST(DeviceIndexFile, PETypeTextsAndDefaultBitmaps)
{
    struct Case
    {
        const char* text;
        uint32_t mask;
    };
    for (const Case& c : {Case{"SP", 0x0A}, Case{"Unknown", 0x10}, Case{"Null", 0x20}, Case{"BxM", 0x05},
                          Case{"sp", 0}, Case{"", 0}, Case{"SBMP", 0x0F}})
        EXPECT_EQ(CDeviceInfo::DecodePEType(c.text), c.mask) << c.text;
    struct Encoded
    {
        uint32_t mask;
        const char* text;
        const char* bitmap;
    };
    const Encoded encoded[] = {
        {0x06, "SM", "sw-mem"},         {0x0A, "SP", "sw-reg"},      {0x08, "P", "ep-reg"},
        {0x0D, "BMP", "ep-mem"},        {0x01, "B", "br-reg"},       {0x04, "M", "mem-reg"},
        {0x10, "Unknown", "unkwn-reg"}, {0x20, "Null", "unkwn-reg"}, {0x00, "", "unkwn-reg"},
    };
    for (const Encoded& e : encoded)
    {
        EXPECT_EQ(CDeviceInfo::EncodePEType(e.mask), e.text) << e.mask;
        CDeviceInfo info;
        info.SetPEType(e.mask);
        info.SetDefaultBitmapFile();
        EXPECT_EQ(info.GetBitmapFile(), e.bitmap) << e.mask;
    }
}

TEST(DeviceIndexFile, TableOfContentsIsBounded)
{
    TempFolder folder;
    std::string entries;
    for (int i = 0; i < 250; ++i)
        entries += "<TOCEntry Type=\"Register\">R" + std::to_string(i) + "</TOCEntry>";
    WriteBytes(folder.File("big.twi"),
               IndexFile("1.3", "<BitmapFile>b</BitmapFile><PEType>S</PEType><TOC>" + entries + "</TOC>"));
    CScriptedPrompt prompt;
    CDeviceInfo full;
    ASSERT_TRUE(full.ReadFile(folder.File("big.twi")));
    EXPECT_EQ(full.GetNumTOCEntries(), 199);
    EXPECT_EQ(full.GetTOCEntryName(198), "R198");
    const std::string tableFull = "Cannot add new register block. Maximum number of register blocks reached.";
    EXPECT_EQ(full.AddTOCEntry("x", 1), -1);
    EXPECT_EQ(prompt.LastText(), tableFull);
    EXPECT_EQ(full.InsertTOCEntry(-1, "x", 1), -1);
    EXPECT_EQ(prompt.LastText(), tableFull);
    EXPECT_EQ(full.GetNumTOCEntries(), 199);

    CDeviceInfo three = WithEntries(3);
    EXPECT_EQ(three.InsertTOCEntry(-1, "first", kTOCTypeI2C), 0);
    EXPECT_EQ(three.InsertTOCEntry(3, "last", 1), 4);
    EXPECT_EQ(Entries(three), (std::vector<std::string>{"first", "E0", "E1", "E2", "last"}));
    for (int32_t index : {-2, 5, 1000})
    {
        EXPECT_EQ(three.InsertTOCEntry(index, "x", 1), -1) << index;
        EXPECT_EQ(prompt.LastText(), "Bad insertion point " + std::to_string(index) + " 5");
    }
    EXPECT_EQ(three.GetNumTOCEntries(), 5);
    EXPECT_EQ(three.GetTOCEntryName(-1), "");
    EXPECT_EQ(three.GetTOCEntryType(-1), 0);
    EXPECT_FALSE(three.SetTOCEntryName(-1, "x"));
    EXPECT_FALSE(three.SetTOCEntryName(5, "x"));
}

TEST(DeviceIndexFile, DeleteAndFindSeeOnlyEntriesInUse)
{
    CDeviceInfo info = WithEntries(3);
    EXPECT_EQ(info.FindTOCEntry(""), -1);
    EXPECT_FALSE(info.DeleteTOCEntry(""));
    EXPECT_EQ(info.GetNumTOCEntries(), 3);
    EXPECT_TRUE(info.DeleteTOCEntry("E1"));
    EXPECT_EQ(Entries(info), (std::vector<std::string>{"E0", "E2"}));
    EXPECT_EQ(info.GetTOCEntryName(2), "");
    EXPECT_EQ(info.FindTOCEntry("E2"), 1);
}

TEST(DeviceIndexFile, WriterMatchesTheGoldenFileAndReadsBack)
{
    CDeviceInfo info;
    info.SetCommentText("Device <one> & two\n-- dashes --\n");
    info.SetCommonName("Caf\xC3\xA9 \"Switch\"");
    info.SetBitmapFile("sw-mem");
    info.SetPEType(kPETypeSwitch | kPETypeMemory);
    info.AddTOCEntry("Ports & Lanes", kTOCTypeRegister);
    info.AddTOCEntry("EEPROM <I2C>", kTOCTypeI2C);
    EXPECT_EQ(info.FormatFile(), ReadBytes(std::string(TARNWICK_TEST_GOLDEN_DIR) + "Awkward.twi"));

    TempFolder folder;
    ASSERT_TRUE(info.SaveFile(folder.File("a.twi")));
    CScriptedPrompt prompt;
    CDeviceInfo back;
    ASSERT_TRUE(back.ReadFile(folder.File("a.twi")));
    EXPECT_EQ(back.GetCommonName(), info.GetCommonName());
    EXPECT_EQ(back.GetPEType(), info.GetPEType());
    EXPECT_EQ(Entries(back), Entries(info));
    EXPECT_EQ(back.GetTOCEntryType(1), kTOCTypeI2C);
    EXPECT_EQ(back.GetCommentText(), "Device <one> & two\n- - dashes - - \n");
    EXPECT_EQ(back.FormatFile(), ReadBytes(folder.File("a.twi")));
    for (const char* name : {"0_FFFFFFFE.twi", "0_FFFFFFFF.twi"})
    {
        const std::string sample = std::string(TARNWICK_SOURCE_MODULE_DIR) + name;
        CDeviceInfo generic;
        ASSERT_TRUE(generic.ReadFile(sample)) << name;
        EXPECT_EQ(generic.FormatFile(), ReadBytes(sample)) << name;
    }
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST(DeviceIndexFile, FailedSavesSayWhy)
{
    TempFolder folder;
    CScriptedPrompt prompt;
    CDeviceInfo info;
    EXPECT_FALSE(info.SaveFile(folder.File("missing/a.twi")));
    EXPECT_EQ(prompt.LastText(), "Error 2. Save failed.");
    // Even the superuser may not create files in sysfs.
    EXPECT_FALSE(info.SaveFile("/sys/tarnwick-test.twi"));
    EXPECT_EQ(prompt.LastText(), "Permission denied. Please save to a different folder.");
    // A read-only index is not replaced, not even by the super-user.
    const std::string locked = folder.File("locked.twi");
    WriteBytes(locked, "kept");
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    prompt.Clear();
    EXPECT_FALSE(info.SaveFile(locked));
    EXPECT_EQ(prompt.Texts(),
              std::vector<std::string>{"Permission denied. Please save to a different folder."});
    EXPECT_EQ(ReadBytes(locked), "kept");
}

TEST(DeviceIndexFile, FilesThatCannotBeLoadedWholeFailToParse)
{
    TempFolder folder;
    CScriptedPrompt prompt;
    CDeviceInfo info;
    const std::string fifo = folder.File("fifo.twi");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(info.ReadFile(fifo)); // not waited on
    const std::string huge = folder.File("huge.twi");
    WriteBytes(huge, "<");
    std::filesystem::resize_file(huge, kMaxLibraryFileBytes + 1);
    EXPECT_FALSE(info.ReadFile(huge));
    EXPECT_EQ(prompt.Texts(),
              (std::vector<std::string>{"Error parsing file " + fifo, "Error parsing file " + huge}));
}

TEST(DeviceIndexFile, LookupOrderInTheModuleFolder)
{
    TempFolder folder;
    // The setting without its final separator still names the folder.
    ASSERT_TRUE(WriteRegString("Directories", "ModuleDir", folder.Path().string(), HIVE_MACHINE));
    auto index = [&](const std::string& name, const std::string& commonName)
    {
        WriteBytes(folder.File(name),
                   IndexFile("1.3", "<BitmapFile>b</BitmapFile><PEType>S</PEType><CommonName>" + commonName +
                                        "</CommonName><TOC/>"));
    };
    index("0_1234ABCD.twi", "digit 0");
    index("2_1234ABCD.twi", "digit 2");
    index("0_FFFFFFFE.twi", "generic switch");
    CScriptedPrompt prompt;
    CDeviceInfo info;
    ASSERT_TRUE(info.Load(0x1234, 0xABCD, false));
    EXPECT_EQ(info.GetCommonName(), "digit 0") << "loading tries digits 1 and 0 only";
    int32_t digit = 0;
    EXPECT_FALSE(CDeviceInfo::FindRegisterLibraryFile(0x1234, 0xABCD, digit));
    EXPECT_EQ(digit, 2);
    WriteBytes(folder.File("2_1234ABCD.twr"), "");
    EXPECT_TRUE(CDeviceInfo::FindRegisterLibraryFile(0x1234, 0xABCD, digit));
    EXPECT_FALSE(CDeviceInfo::FindRegisterLibraryFile(0x1234, 0x0001, digit));
    EXPECT_EQ(digit, -1);
    index("1_1234ABCD.twi", "digit 1");
    ASSERT_TRUE(info.Load(0x1234, 0xABCD, false));
    EXPECT_EQ(info.GetCommonName(), "digit 1");

    ASSERT_TRUE(info.Load(0x0001, 0x0002, true));
    EXPECT_EQ(info.GetCommonName(), "generic switch");
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_FALSE(info.Load(0x0001, 0x0002, false));
    EXPECT_EQ(prompt.LastText(), "The generic device file is missing.");
    EXPECT_EQ(DeviceFilePath("/m/", 3, 0xab, 0xCD, ".twr"), "/m/3_00AB00CD.twr");
}

TEST(DeviceIndexFile, TheSampleLibrariesAreFoundByDefault)
{
    TempFolder folder; // no module folder setting
    CScriptedPrompt prompt;
    CDeviceInfo info;
    ASSERT_TRUE(info.Load(0x0001, 0x0002, true));
    EXPECT_EQ(info.GetCommonName(), "Generic Switch");
    ASSERT_TRUE(info.Load(0x0001, 0x0002, false));
    EXPECT_EQ(info.GetCommonName(), "Generic Endpoint");
    int32_t digit = 0;
    EXPECT_TRUE(CDeviceInfo::FindRegisterLibraryFile(kGenericDeviceId, kGenericSwitchVendorId, digit));
    EXPECT_EQ(digit, 0);
    for (const char* name : {"GenericSwitch.twr", "GenericEndpoint.twr"})
        EXPECT_TRUE(std::filesystem::is_regular_file(GetDefaultModuleDir() + name)) << name;
    EXPECT_TRUE(prompt.Texts().empty());
}
