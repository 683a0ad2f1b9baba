// The register-definition cache over a module folder of the test's own, and the reference library.
#include "DesktopOpener.h"
#include "ModuleFolder.h"
#include "PEList.h"
#include "RecordingDesktopOpener.h"
#include "RefLibraryDlgLogic.h"
#include "RegisterInfoCache.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
std::string Slurp(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Hand-written index file of a device of our own.
const char kIndex[] = R"(<?xml version="1.0" encoding="utf-8" ?>
<TarnwickDeviceInfo Version="1.3" CommonName="Test Switch" >
	<BitmapFile>sw-reg</BitmapFile>
	<PEType>S</PEType>
	<CommonName>Test Switch</CommonName>
	<TOC>
		<TOCEntry Type="Register">Capability Registers</TOCEntry>
	</TOC>
</TarnwickDeviceInfo>
)";

class RegistersFixture : public ::testing::Test
{
protected:
    RegistersFixture()
    {
        std::string pattern = (fs::temp_directory_path() / "tarnwick-registers-XXXXXX").string();
        m_dir = mkdtemp(pattern.data()) ? pattern : "";
        setenv("TARNWICK_CONFIG_HOME", m_dir.c_str(), 1);
        ResetSettingsStore();
        fs::create_directories(m_dir / "Modules");
        WriteRegString("Directories", "ModuleDir", (m_dir / "Modules").string() + "/", HIVE_MACHINE);
        m_library = Slurp(fs::path(GetDefaultModuleDir()) / "0_FFFFFFFE.twr");
        CRegisterInfoCache::GetInstance()->RemoveAll();
    }
    ~RegistersFixture() override
    {
        CRegisterInfoCache::GetInstance()->RemoveAll();
        unsetenv("TARNWICK_CONFIG_HOME");
        ResetSettingsStore();
        fs::remove_all(m_dir);
    }
    void Put(const std::string& name, const std::string& text)
    {
        std::ofstream(m_dir / "Modules" / name) << text;
    }
    fs::path Folder() const { return m_dir; }

    CScriptedPrompt prompt;
    std::string m_library;

private:
    fs::path m_dir;
};

std::unique_ptr<CPEPrimitive> PE(uint16_t device, uint16_t vendor, uint32_t type)
{
    auto pe = std::make_unique<CPEPrimitive>();
    pe->DeviceID = device;
    pe->VendorID = vendor;
    pe->TypeFlags = type;
    return pe;
}
} // namespace

TEST_F(RegistersFixture, LoadsOnceFromTheHighestDigit)
{
    ASSERT_FALSE(m_library.empty());
    Put("0_12340038.twi", kIndex);
    Put("0_12340038.twr", "not a library");
    Put("3_12340038.twi", kIndex);
    Put("3_12340038.twr", m_library);
    CRegisterInfoCache& cache = *CRegisterInfoCache::GetInstance();
    const CRegisterInfo* first = cache.GetRegisterLibrary(0x1234, 0x0038, true);
    ASSERT_NE(first, nullptr) << prompt.LastText();
    EXPECT_GT(first->GetNumBlocks(), 0);
    EXPECT_TRUE(first->GetCommentText().empty()) << "the cache does not read the comment lines";
    // The cache answers before the folder is looked at: the files may go.
    fs::remove_all(Folder() / "Modules");
    EXPECT_EQ(cache.GetRegisterLibrary(0x1234, 0x0038, true), first);
    EXPECT_EQ(cache.Find(0x1234, 0x0038), first);
    EXPECT_TRUE(prompt.Texts().empty()) << prompt.LastText();
}

TEST_F(RegistersFixture, OneMessagePerDeviceKindInALoadPass)
{
    Put("0_AAAA0038.twi", kIndex);
    Put("0_AAAA0038.twr", m_library);
    CPEList pes;
    for (int i = 0; i < 3; ++i)
        pes.Add(PE(0x0500, 0x1234, CPEPrimitive::kSwitch)); // no library
    pes.Add(PE(0xAAAA, 0x0038, CPEPrimitive::kSwitch));
    pes.Add(PE(0xFFFF, 0xFFFF, CPEPrimitive::kNull));
    pes.Add(PE(0xFFFE, 0xFFFE, CPEPrimitive::kUnknown));
    CRegisterInfoCache& cache = *CRegisterInfoCache::GetInstance();
    EXPECT_EQ(cache.LoadForNetwork(pes), 1);
    const std::string missing = "Unable to find register file\n\nThere is no register library of device ID "
                                "0500h, vendor ID 1234h in " +
                                GetModuleDir();
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{missing});
    EXPECT_EQ(cache.GetCount(), 1u);
    // The browser and the tools ask again for every PE of the kind: no more messages until the cache is
    // emptied (a map opened); then the kind is tried again.
    EXPECT_EQ(cache.GetRegisterLibrary(0x0500, 0x1234, true), nullptr);
    EXPECT_EQ(prompt.Texts().size(), 1u);
    cache.RemoveAll();
    EXPECT_EQ(cache.GetRegisterLibrary(0x0500, 0x1234, true), nullptr);
    EXPECT_EQ(prompt.Texts().size(), 2u);
}

TEST_F(RegistersFixture, IndexFilesDescribeDevices)
{
    Put("1_56780038.twi", kIndex);
    DeviceDescription d;
    ASSERT_TRUE(CRegisterInfoCache::GetInstance()->Describe(0x0038, 0x5678, d));
    EXPECT_EQ(d.CommonName, "Test Switch");
    EXPECT_EQ(d.Symbol, "sw-reg");
    EXPECT_TRUE(d.TypeFlags & CPEPrimitive::kSwitch);
    EXPECT_FALSE(CRegisterInfoCache::GetInstance()->Describe(0x0038, 0x9999, d));
}

namespace
{
using RecordingOpener = CRecordingDesktopOpener;
} // namespace

TEST_F(RegistersFixture, ReferenceLibraryKeepsFullPathsAndSkipsBadEntries)
{
    const std::string deep =
        (Folder() / std::string(120, 'd') / std::string(120, 'e') / std::string(40, 'f') / "manual.pdf")
            .string();
    fs::create_directories(fs::path(deep).parent_path());
    std::ofstream(deep) << "%PDF";
    WriteRegDword("DocList", "NumDocs", 3, HIVE_USER);
    WriteRegString("DocList", "Doc0", "12ab 38 /short/entry.pdf", HIVE_USER);
    WriteRegString("DocList", "Doc1", "", HIVE_USER);
    WriteRegString("DocList", "Doc2", "zz", HIVE_USER);
    CRefLibraryDlgLogic library;
    library.Load();
    ASSERT_EQ(library.Rows().size(), 1u);
    EXPECT_EQ(library.Rows()[0].Path, "/short/entry.pdf");
    EXPECT_EQ(library.Rows()[0].DeviceText(), "12ABh");

    EXPECT_FALSE(library.Validate("10000h", "38h", deep, true));
    EXPECT_EQ(prompt.LastText(), "Device ID cannot be larger than 0xFFFF (65535)");
    EXPECT_FALSE(library.Validate("1", "38h", deep + ".missing", false));
    EXPECT_TRUE(library.Validate("374h", "38h", deep, false));
    library.Add("374h", "38h", deep);
    prompt.QueueAnswer(IDNO);
    library.Add("374h", "38h", "/other.pdf");
    EXPECT_EQ(library.Rows()[1].Path, deep);
    library.Delete(-1);
    EXPECT_EQ(prompt.BeepCount(), 1);
    library.Save();

    CRefLibraryDlgLogic again;
    again.Load();
    ASSERT_EQ(again.Rows().size(), 2u);
    EXPECT_EQ(again.Rows()[1].Path, deep) << "paths are not cut";

    RecordingOpener opener;
    auto pe = PE(0x0374, 0x0038, CPEPrimitive::kSwitch);
    CRefLibraryDlgLogic::OpenReferenceManual(*pe);
    EXPECT_EQ(opener.opened, std::vector<std::string>{deep});
}

TEST_F(RegistersFixture, ManualThatIsNotAPlainDocumentIsNotOpened)
{
    const fs::path program = Folder() / "manual.pdf";
    std::ofstream(program) << "#!/bin/sh\n";
    fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);
    fs::create_directories(Folder() / "Manuals");
    std::ofstream(Folder() / "Manuals" / "plain.pdf") << "%PDF";
    WriteRegString("Directories", "ManualDir", (Folder() / "Manuals").string(), HIVE_USER);
    WriteRegDword("DocList", "NumDocs", 3, HIVE_USER);
    WriteRegString("DocList", "Doc0", "0001 006a " + program.string(), HIVE_USER);
    WriteRegString("DocList", "Doc1", "0002 006a plain.pdf", HIVE_USER);
    WriteRegString("DocList", "Doc2", "0003 006a ../plain.pdf", HIVE_USER);
    RecordingOpener opener;
    CRefLibraryDlgLogic::OpenReferenceManual(*PE(0x0001, 0x006A, 0));
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_NE(prompt.LastText().find("File not found"), std::string::npos);
    CRefLibraryDlgLogic::OpenReferenceManual(*PE(0x0002, 0x006A, 0));
    EXPECT_EQ(opener.opened, std::vector<std::string>{(Folder() / "Manuals" / "plain.pdf").string()});
    CRefLibraryDlgLogic::OpenReferenceManual(*PE(0x0003, 0x006A, 0));
    EXPECT_EQ(opener.opened.size(), 1u) << "a relative path is not followed out of the folder";
    CRefLibraryDlgLogic::OpenReferenceManual(*PE(0x0009, 0x006A, 0));
    EXPECT_EQ(prompt.LastText(),
              "No manual specified for this type of PE.  Use Settings->Reference Library... to specify one.");
}
