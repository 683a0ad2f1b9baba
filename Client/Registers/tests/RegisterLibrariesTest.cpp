// The register libraries in the module folder: every device family of the simulated fabric's samples
// has its own index and library, they read as Tarnwick reads them, and the standard registers sit at
// the offsets of the public RapidIO register maps (typed here, not taken from the files).
#include "DeviceInfo.h"
#include "NetBrowserModel.h"
#include "PEList.h"
#include "RegisterInfo.h"
#include "RegisterInfoCache.h"
#include "RegisterLibrarySource.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace
{
struct Identity
{
    uint16_t device;
    uint16_t vendor;
    bool isSwitch;
    bool operator<(const Identity& o) const
    {
        return std::tie(device, vendor) < std::tie(o.device, o.vendor);
    }
};

// Every (device, vendor) the sample fabrics declare.
std::set<Identity> SampleIdentities()
{
    std::set<Identity> out;
    std::regex pe(R"(^pe \S+ device=0x([0-9A-Fa-f]+) vendor=0x([0-9A-Fa-f]+).*)");
    for (const auto& file : std::filesystem::directory_iterator(TARNWICK_FABRIC_SAMPLES))
    {
        if (file.path().extension() != ".fab")
            continue;
        std::ifstream in(file.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_match(line, m, pe))
                out.insert({static_cast<uint16_t>(std::stoul(m[1], nullptr, 16)),
                            static_cast<uint16_t>(std::stoul(m[2], nullptr, 16)),
                            line.find(" switch") != std::string::npos});
    }
    return out;
}

class RegisterLibraries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-lib-XXXXXX").string();
        m_dir = mkdtemp(pattern.data()) ? pattern : "";
        setenv("TARNWICK_CONFIG_HOME", m_dir.c_str(), 1);
        ResetSettingsStore();
        WriteRegString("Directories", "ModuleDir", TARNWICK_SOURCE_MODULE_DIR, HIVE_MACHINE);
    }
    void TearDown() override
    {
        unsetenv("TARNWICK_CONFIG_HOME");
        ResetSettingsStore();
        std::filesystem::remove_all(m_dir);
    }
    static const CRegister* Find(const CRegisterInfo& library, const std::string& block,
                                 const std::string& name)
    {
        const CRegisterBlock* b = library.FindBlock(block);
        for (int32_t i = 0; b && i < b->GetNumRegisters(); ++i)
            if (b->GetRegister(i)->GetName() == name)
                return b->GetRegister(i);
        return nullptr;
    }

    CScriptedPrompt prompt;
    std::filesystem::path m_dir;
};
} // namespace

TEST_F(RegisterLibraries, EverySimulatedFamilyHasNamedRegisters)
{
    std::set<Identity> identities = SampleIdentities();
    ASSERT_GE(identities.size(), 10u);
    RegisterReadOptions tarnwick{false, false, true};
    for (const Identity& id : identities)
    {
        SCOPED_TRACE(testing::Message() << std::hex << id.device << "/" << id.vendor);
        int32_t digit = -1;
        ASSERT_TRUE(CDeviceInfo::FindRegisterLibraryFile(id.device, id.vendor, digit));
        CDeviceInfo index;
        ASSERT_TRUE(index.Load(id.device, id.vendor, id.isSwitch));
        EXPECT_EQ((index.GetPEType() & kPETypeSwitch) != 0, id.isSwitch);
        char name[32];
        std::snprintf(name, sizeof name, "%d_%04X%04X.twr", digit, id.device, id.vendor);
        CRegisterInfo library(id.device, id.vendor);
        ASSERT_TRUE(library.ReadFile(std::string(TARNWICK_SOURCE_MODULE_DIR) + name, tarnwick));
        for (int32_t i = 0; i < index.GetNumTOCEntries(); ++i)
            EXPECT_NE(library.FindBlock(index.GetTOCEntryName(i)), nullptr) << index.GetTOCEntryName(i);
        struct Expected
        {
            const char* block;
            const char* name;
            uint32_t offset;
        };
        for (const Expected& e :
             {Expected{"Capability Registers", "Device Identity CAR", 0x00},
              Expected{"Capability Registers", "Processing Element Features CAR", 0x10},
              Expected{"Command and Status Registers", "Base Device ID CSR", 0x60},
              Expected{"Command and Status Registers", "Host Base Device ID Lock CSR", 0x68},
              Expected{"Command and Status Registers", "Component Tag CSR", 0x6C},
              Expected{"LP-Serial Registers", "Port General Control CSR", 0x13C},
              Expected{"Port Registers", "Port %s Error and Status CSR", 0x158},
              Expected{"Port Registers", "Port %s Control CSR", 0x15C}})
        {
            const CRegister* reg = Find(library, e.block, e.name);
            ASSERT_NE(reg, nullptr) << e.name;
            EXPECT_EQ(reg->GetOffset(), e.offset) << e.name;
        }
        const CRegister* route =
            Find(library, "Command and Status Registers", "Standard Route Configuration Port Select CSR");
        EXPECT_EQ(route != nullptr, id.isSwitch);
        if (route)
            EXPECT_EQ(route->GetOffset(), 0x74u);
        // Port 1's registers lie 20h after port 0's.
        const CRegisterBlock* ports = library.FindBlock("Port Registers");
        ASSERT_GE(ports->GetNumRegisterSets(), 1);
        if (ports->GetNumRegisterSets() > 1)
            EXPECT_EQ(ports->GetRegisterSet(1)->offset, 0x20u);
    }
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST_F(RegisterLibraries, ThePortErrorStatusFieldsAreWhereTheStandardPutsThem)
{
    CRegisterInfo library(0x0374, 0x0038);
    ASSERT_TRUE(
        library.ReadFile(std::string(TARNWICK_SOURCE_MODULE_DIR) + "0_03740038.twr", {false, false, true}));
    const CRegister* status = Find(library, "Port Registers", "Port %s Error and Status CSR");
    ASSERT_NE(status, nullptr);
    auto positions = [&](const std::string& name)
    {
        for (int32_t i = 0; i < status->GetNumBitFields(); ++i)
            if (status->GetBitField(i)->GetName() == name)
                return std::pair{status->GetBitField(i)->GetFirstBit(), status->GetBitField(i)->GetLastBit()};
        return std::pair{-1, -1};
    };
    EXPECT_EQ(positions("Port OK"), (std::pair{30, 30}));             // bit 1 of the word
    EXPECT_EQ(positions("Port Uninitialized"), (std::pair{31, 31}));  // bit 0
    EXPECT_EQ(positions("Port Error"), (std::pair{29, 29}));          // bit 2, write 1 to clear
    EXPECT_EQ(positions("Output Packet-dropped"), (std::pair{5, 5})); // bit 26
    const CRegister* select = Find(library, "CPS Switch Registers", "Route Table Select");
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->GetOffset(), 0x10070u);

    CRegisterInfo tsi578(0x0578, 0x000D);
    ASSERT_TRUE(
        tsi578.ReadFile(std::string(TARNWICK_SOURCE_MODULE_DIR) + "0_0578000D.twr", {false, false, true}));
    const CRegisterBlock* routes = tsi578.FindBlock("Tsi57x Port Registers");
    ASSERT_NE(routes, nullptr);
    EXPECT_EQ(routes->GetRegister(1)->GetOffset() + routes->GetRegisterSet(3)->offset, 0x11074u + 0x300u);
}

// What a first run shows: the browser, fed by the register-definition cache from the module folder,
// names the registers of every PE of a sample fabric.
TEST_F(RegisterLibraries, TheBrowserNamesTheRegistersOfEverySimulatedPE)
{
    class CCacheSource : public CRegisterLibrarySource
    {
    public:
        const CRegisterInfo* GetRegisterLibrary(uint16_t device, uint16_t vendor, bool isSwitch) override
        {
            return CRegisterInfoCache::GetInstance()->GetRegisterLibrary(device, vendor, isSwitch);
        }
    } source;
    CRegisterInfoCache::GetInstance()->RemoveAll();
    CPEList pes;
    for (const Identity& id : SampleIdentities())
    {
        auto pe = std::make_unique<CPEPrimitive>();
        pe->SetID(pes.GetCount());
        pe->DeviceID = id.device;
        pe->VendorID = id.vendor;
        pe->TypeFlags = id.isSwitch ? CPEPrimitive::kSwitch : CPEPrimitive::kProcessor;
        pes.Append(std::move(pe));
    }
    CNetBrowserModel model(source);
    model.Refresh(&pes);
    ASSERT_EQ(model.Root().children.size(), static_cast<size_t>(pes.GetCount()));
    for (auto& node : model.Root().children)
    {
        std::vector<BrowserNode*> registers = model.RegistersUnder(*node);
        ASSERT_GT(registers.size(), 20u) << node->text;
        EXPECT_EQ(registers.front()->text, "Device Identity CAR");
    }
    CRegisterInfoCache::GetInstance()->RemoveAll();
    EXPECT_TRUE(prompt.Texts().empty());
}
