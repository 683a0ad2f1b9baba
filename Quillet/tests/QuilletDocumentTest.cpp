#include "QuilletDocument.h"

#include "ModuleFolder.h"
#include "QuilletLogic.h"
#include "QuilletTestSupport.h"
#include "ScriptedFileChooser.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "TemporarySettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class QuilletDocumentTest : public testing::Test
{
protected:
    CTemporarySettings settings;
    CScriptedPrompt prompt;
    fs::path folder = settings.Folder() / "lib";
    void SetUp() override { fs::create_directories(folder); }
};
} // namespace

TEST_F(QuilletDocumentTest, OpensByTheFileNameAndSavesBackUnderTheSameNamesWithBackups)
{
    CopySample("0_FFFFFFFE", folder, "3_12340038");
    CQuilletDocument document;
    ASSERT_TRUE(document.Open((folder / "3_12340038.twr").string()));
    EXPECT_EQ(document.Revision(), 3);
    EXPECT_EQ(document.DeviceId(), 0x1234);
    EXPECT_EQ(document.VendorId(), 0x0038);
    EXPECT_EQ(document.Title(), "Tarnwick PE Library Editor - Generic Switch (12340038)");
    const std::string before = ReadAll(folder / "3_12340038.twr");

    document.Library()->GetBlock(0)->GetRegister(0)->SetName("Renamed");
    document.SetModified(true);
    EXPECT_EQ(document.Title(), "Tarnwick PE Library Editor - Generic Switch (12340038) [Modified]");
    ASSERT_TRUE(document.Save());
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(ReadAll(folder / "3_12340038.twr.0.bak"), before);
    EXPECT_TRUE(fs::exists(folder / "3_12340038.twi.0.bak"));

    CQuilletDocument reopened;
    ASSERT_TRUE(reopened.Open((folder / "3_12340038.twr").string()));
    EXPECT_EQ(reopened.Library()->GetBlock(0)->GetRegister(0)->GetName(), "Renamed");
    EXPECT_EQ(reopened.Library()->FormatFile(), document.Library()->FormatFile());
    EXPECT_EQ(reopened.Index()->FormatFile(), document.Index()->FormatFile());
    EXPECT_TRUE(prompt.Messages().empty());
}

TEST_F(QuilletDocumentTest, RefusesBadNamesAndMissingFilesAndKeepsTheOpenLibrary)
{
    CopySample("0_FFFFFFFE", folder, "1_00010002");
    std::ofstream(folder / "abc.twr") << "x";
    std::ofstream(folder / "5_00010002.twr") << "x";
    CQuilletDocument document;
    ASSERT_TRUE(document.Open((folder / "1_00010002.twr").string()));
    struct Case
    {
        const char* file;
        const char* message;
    } cases[] = {
        {"abc.twr", "Invalid file format\n"},
        {"1_00010002.xml", "Invalid file extension\n"},
        {"5_00010002.twr", "Index file not found."},
    };
    for (const Case& c : cases)
    {
        prompt.Clear();
        EXPECT_FALSE(document.Open((folder / c.file).string())) << c.file;
        EXPECT_EQ(prompt.LastText(), c.message) << c.file;
        EXPECT_EQ(document.DeviceId(), 1) << c.file;
    }
    fs::remove(folder / "1_00010002.twr");
    std::ofstream(folder / "1_00010002.TWI") << "x";
    prompt.Clear();
    EXPECT_FALSE(document.Open((folder / "1_00010002.twr").string()));
    EXPECT_EQ(prompt.LastText(), "Register file not found.");
}

TEST_F(QuilletDocumentTest, BackupsTakeTheFirstNumberThatNeitherFileHas)
{
    CopySample("0_FFFFFFFF", folder, "1_00010002");
    std::ofstream(folder / "1_00010002.twr.0.bak") << "old";
    std::ofstream(folder / "1_00010002.twi.0.bak") << "old";
    CQuilletDocument document;
    ASSERT_TRUE(document.Open((folder / "1_00010002.twr").string()));
    ASSERT_TRUE(document.Save());
    EXPECT_EQ(ReadAll(folder / "1_00010002.twr.0.bak"), "old");
    EXPECT_TRUE(fs::exists(folder / "1_00010002.twr.1.bak"));
    EXPECT_TRUE(fs::exists(folder / "1_00010002.twi.1.bak"));
    EXPECT_TRUE(fs::exists(folder / "1_00010002.twr"));
}

TEST_F(QuilletDocumentTest, ASaveInAnotherLetterCaseWarnsAndLeavesNoSecondCopy)
{
    CopySample("0_FFFFFFFF", folder, "1_abcd0038");
    CQuilletDocument document;
    ASSERT_TRUE(document.Open((folder / "1_abcd0038.twr").string()));
    ASSERT_TRUE(document.Save());
    ASSERT_EQ(prompt.Messages().size(), 2u);
    EXPECT_NE(prompt.Texts()[0].find("1_abcd0038.twr is saved as 1_ABCD0038.twr"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder / "1_ABCD0038.twr"));
    EXPECT_TRUE(fs::exists(folder / "1_ABCD0038.twi"));
    EXPECT_FALSE(fs::exists(folder / "1_abcd0038.twr"));
    EXPECT_FALSE(fs::exists(folder / "1_abcd0038.twi"));
    EXPECT_TRUE(fs::exists(folder / "1_ABCD0038.twr.0.bak"));
}

TEST_F(QuilletDocumentTest, SaveToFolderMovesTheLibraryOnlyWhenBothFilesWereWritten)
{
    CopySample("0_FFFFFFFF", folder, "1_00010002");
    CQuilletDocument document;
    ASSERT_TRUE(document.Open((folder / "1_00010002.twr").string()));
    document.SetModified(true);
    EXPECT_FALSE(document.SaveToFolder((settings.Folder() / "missing" / "deeper").string()));
    EXPECT_EQ(document.Folder(), folder.string() + "/");

    const fs::path other = settings.Folder() / "other";
    fs::create_directories(other);
    ASSERT_TRUE(document.SaveToFolder(other.string()));
    EXPECT_EQ(document.Folder(), other.string() + "/");
    EXPECT_TRUE(document.IsModified());
    EXPECT_TRUE(fs::exists(other / "1_00010002.twr"));
    EXPECT_TRUE(fs::exists(other / "1_00010002.twi"));
}

// A small file system of its own in folder, mounted while the object lives (the super-user only).
class CSmallFileSystem
{
public:
    CSmallFileSystem(const fs::path& folder, const char* size) : m_folder(folder)
    {
        fs::create_directories(folder);
        m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
    }
    ~CSmallFileSystem()
    {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }

private:
    fs::path m_folder;
    bool m_mounted = false;
};

// Fills the file system of folder until at most free bytes are left.
void FillLeaving(const fs::path& folder, uintmax_t free)
{
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(1024, 'f');
    while (fs::space(folder).available > free + block.size() && filler.write(block.data(), block.size()))
        filler.flush();
    filler.close();
}

// A save writes nothing, renames nothing and makes no backup unless both files could be written:
// whether the register file is read-only or the disk has room for the index only, the index stays as
// it was, no backup appears, and the library stays modified.
TEST_F(QuilletDocumentTest, ASaveThatCannotWriteTheLibraryChangesNoFile)
{
    struct Case
    {
        const char* name;
        bool fullDisk;
    };
    for (const Case c : {Case{"read-only register file", false}, Case{"disk full", true}})
    {
        const fs::path place = settings.Folder() / (c.fullDisk ? "small" : "plain");
        CSmallFileSystem small(place, "256k");
        if (c.fullDisk && !small.Mounted())
        {
            std::cout << "[  SKIPPED ] " << c.name << ": no small file system can be mounted here\n";
            continue;
        }
        fs::create_directories(place);
        CopySample("0_FFFFFFFE", place, "1_00010002");
        CQuilletDocument document;
        ASSERT_TRUE(document.Open((place / "1_00010002.twr").string())) << c.name;
        document.Index()->SetCommonName("Changed");
        document.SetModified(true);
        const std::string index = ReadAll(place / "1_00010002.twi");
        const std::string library = ReadAll(place / "1_00010002.twr");
        if (c.fullDisk)
            FillLeaving(place, 4096); // room for the index's temporary, not the library's
        else
            fs::permissions(place / "1_00010002.twr", fs::perms::owner_read | fs::perms::group_read);
        prompt.Clear();
        EXPECT_FALSE(document.Save()) << c.name;
        EXPECT_EQ(prompt.LastText(),
                  "Unable to save the register file " + (place / "1_00010002.twr").string() + ".")
            << c.name;
        EXPECT_EQ(ReadAll(place / "1_00010002.twi"), index) << c.name;
        EXPECT_EQ(ReadAll(place / "1_00010002.twr"), library) << c.name;
        EXPECT_FALSE(fs::exists(place / "1_00010002.twi.0.bak")) << c.name;
        EXPECT_FALSE(fs::exists(place / "1_00010002.twr.0.bak")) << c.name;
        EXPECT_TRUE(document.IsModified()) << c.name;
        size_t leftOver = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(place))
            leftOver += entry.path().filename().string().front() == '.';
        EXPECT_EQ(leftOver, 0u) << c.name << ": a temporary stayed behind";
    }
}

// Opened through a symbolic link, the library is saved into the file the link leads to; its backup
// holds the old contents itself, not another link to the file the save replaced.
TEST_F(QuilletDocumentTest, ALibraryReachedThroughALinkKeepsItsOldVersionAsTheBackup)
{
    const fs::path real = settings.Folder() / "real";
    fs::create_directories(real);
    CopySample("0_FFFFFFFE", real, "1_00010002");
    for (const char* extension : {".twr", ".twi"})
        fs::create_symlink(real / (std::string("1_00010002") + extension),
                           folder / (std::string("1_00010002") + extension));
    const std::string before = ReadAll(real / "1_00010002.twr");
    CQuilletDocument document;
    ASSERT_TRUE(document.Open((folder / "1_00010002.twr").string()));
    document.Library()->GetBlock(0)->GetRegister(0)->SetName("Renamed");
    document.SetModified(true);
    ASSERT_TRUE(document.Save());

    for (const char* extension : {".twr", ".twi"})
    {
        const fs::path backup = folder / (std::string("1_00010002") + extension + ".0.bak");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(backup))) << extension;
        EXPECT_TRUE(fs::is_symlink(folder / (std::string("1_00010002") + extension))) << extension;
    }
    EXPECT_EQ(ReadAll(folder / "1_00010002.twr.0.bak"), before);
    EXPECT_NE(ReadAll(real / "1_00010002.twr").find("Renamed"), std::string::npos);
}

TEST_F(QuilletDocumentTest, TheSaveQuestionStopsTheCommandWhenTheSaveIsCancelledOrFails)
{
    CScriptedFileChooser chooser;
    CQuilletDocument document;
    prompt.QueueAnswer(IDNO); // no generic endpoint registers
    document.New({0x1234, 0x0038, "Part", 0x08}, "");
    ASSERT_TRUE(document.IsModified());
    prompt.Clear();
    prompt.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(document.SaveCheck());
    prompt.QueueAnswer(IDNO);
    EXPECT_TRUE(document.SaveCheck());

    // Yes on a library without a folder asks where; a cancelled dialog stops the command.
    prompt.QueueAnswer(IDYES);
    chooser.QueueCancel();
    EXPECT_FALSE(document.SaveCheck());
    ASSERT_EQ(chooser.Requests().size(), 1u);
    EXPECT_TRUE(chooser.Requests()[0].save);
    EXPECT_EQ(chooser.Requests()[0].initialPath, "0_12340038.twr");
    EXPECT_TRUE(document.IsModified());

    // A folder that cannot be written: the save fails and the command stops, still modified.
    prompt.QueueAnswer(IDYES);
    chooser.QueuePath((settings.Folder() / "no-such-folder" / "x.twr").string());
    EXPECT_FALSE(document.SaveCheck());
    EXPECT_TRUE(document.IsModified());

    prompt.QueueAnswer(IDYES);
    chooser.QueuePath((folder / "anything.twr").string());
    EXPECT_TRUE(document.SaveCheck());
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(fs::exists(folder / "0_12340038.twr"));
    EXPECT_TRUE(fs::exists(folder / "0_12340038.twi"));
}

TEST_F(QuilletDocumentTest, NewOfASwitchWithMemoryAsksForBothTemplatesAndLoadsTheOneWanted)
{
    CopySample("0_FFFFFFFE", folder, "GenericSwitch");
    CopySample("0_FFFFFFFF", folder, "GenericEndpoint");
    CQuilletDocument document;
    prompt.QueueAnswer(IDNO);
    prompt.QueueAnswer(IDYES);
    document.New({0x0001, 0x0002, "Mine", kPETypeSwitch | kPETypeMemory}, folder.string());
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{"Do you want to load generic switch registers?",
                                                        "Do you want to load generic endpoint registers?"}));
    EXPECT_GT(document.Library()->GetNumBlocks(), 0);
    EXPECT_EQ(document.Index()->GetCommonName(), "Mine");
    EXPECT_EQ(document.Index()->GetBitmapFile(), "sw-mem");
    EXPECT_EQ(document.Library()->GetDeviceID(), 1);
    EXPECT_TRUE(document.Folder().empty());
    EXPECT_TRUE(document.IsModified());
}

TEST_F(QuilletDocumentTest, CommandLineOpensTheRegisterFileOfAnIndexFile)
{
    CopySample("0_FFFFFFFE", folder, "0_FFFFFFFE");
    CQuilletDocument document;
    EXPECT_TRUE(document.OpenFromCommandLine((folder / "0_FFFFFFFE.twi").string()));
    EXPECT_EQ(document.VendorId(), 0xFFFE);
    EXPECT_FALSE(document.OpenFromCommandLine("/tmp/x.map"));
    EXPECT_EQ(prompt.LastText(), "Unable to open /tmp/x.map");
}

TEST_F(QuilletDocumentTest, TheTreeShowsRegisterEntriesOnlyAndRepeatedBlocksUnderTheirNode)
{
    CopySample("0_FFFFFFFE", folder, "1_00010002");
    CQuilletDocument document;
    ASSERT_TRUE(document.Open((folder / "1_00010002.twr").string()));
    document.Index()->AddTOCEntry("I2C things", kTOCTypeI2C);
    document.Index()->AddTOCEntry("Not in the library", kTOCTypeRegister);
    const LibraryTreeNode tree = BuildLibraryTree(document);
    EXPECT_EQ(tree.text, "Generic Switch (00010002)");
    EXPECT_EQ(tree.icon, ETreeIcon::Switch);
    ASSERT_EQ(tree.children.size(), 4u);
    EXPECT_EQ(tree.children[3].text, "Not in the library");
    EXPECT_TRUE(tree.children[3].children.empty());
    const CRegisterBlock* block = document.Library()->FindBlock(tree.children[0].text);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(tree.children[0].children.size(), static_cast<size_t>(block->GetNumRegisters()));
}

// The templates of a new library are the module folder's generic libraries with their index files.
TEST_F(QuilletDocumentTest, NewStartsFromTheInstalledSwitchTemplate)
{
    CScriptedDialogs dialogs;
    CQuilletLogic logic(dialogs);
    dialogs.peInformation.push_back(PEInformation{0x0005, 0x0038, "Mine", kPETypeSwitch});
    prompt.QueueAnswer(IDYES);
    ASSERT_TRUE(logic.New());
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Do you want to load generic switch registers?"});
    EXPECT_EQ(logic.Document().Library()->GetNumBlocks(), 3);
    EXPECT_EQ(logic.Tree().text, "Mine (00050038)");
    EXPECT_EQ(logic.Title(), "Tarnwick PE Library Editor - Mine (00050038) [Modified]");
    EXPECT_TRUE(logic.Document().Folder().empty());

    WriteRegString("Directories", "AppDir", folder.string(), HIVE_MACHINE);
    EXPECT_EQ(CQuilletDocument::TemplateFolder(), GetModuleDir());
    CopySample("0_FFFFFFFE", folder, "GenericSwitch");
    EXPECT_EQ(CQuilletDocument::TemplateFolder(), folder.string());
}

// A save that fails inside the save question stops New, Open and closing; the edits stay.
TEST_F(QuilletDocumentTest, AFailedSaveInTheQuestionStopsNewOpenAndClose)
{
    CopySample("0_FFFFFFFF", folder, "1_00010002");
    CScriptedDialogs dialogs;
    CQuilletLogic logic(dialogs);
    ASSERT_TRUE(logic.OpenPath((folder / "1_00010002.twr").string()));
    logic.Document().Library()->GetBlock(0)->SetName("Edited");
    logic.Document().SetModified(true);
    fs::remove_all(folder); // nothing can be written there any more
    dialogs.peInformation.push_back(PEInformation{1, 2, "X", kPETypeMemory});
    CScriptedFileChooser chooser;
    chooser.QueuePath((folder / "1_00010002.twr").string());
    for (int i = 0; i < 3; ++i)
        prompt.QueueAnswer(IDYES);
    EXPECT_FALSE(logic.New());
    EXPECT_FALSE(logic.OpenWithDialog());
    EXPECT_FALSE(logic.QueryClose());
    EXPECT_EQ(dialogs.peInformation.size(), 1u);
    EXPECT_EQ(chooser.Requests().size(), 0u);
    EXPECT_TRUE(logic.Document().IsModified());
    EXPECT_EQ(logic.Document().Library()->GetBlock(0)->GetName(), "Edited");
}
