// The network view's routing and register commands against the simulated fabric, through the real
// target-access object on loopback, every question answered through the prompt seam.
#include "DiscoveryEngine.h"
#include "FabricMapFixture.h"
#include "RegisterFileLoader.h"
#include "RioHal.h"
#include "RouteCreation.h"
#include "RoutingTable.h"
#include "RoutingTableGeneration.h"
#include "RoutingTableTransfer.h"
#include "ScriptedFileChooser.h"
#include "WorkingDlg.h"

#include <fstream>
#include <map>

namespace
{
using Routes = std::map<uint16_t, int>; // destination ID -> output port

Routes RoutesOf(const CPEPrimitive& pe, int slot, const std::vector<uint16_t>& ids)
{
    Routes routes;
    const CRoutingTable* table = pe.GetRoutingTable(slot);
    for (uint16_t id : ids)
    {
        uint8_t port = 0;
        routes[id] = table && table->FindRoute(id, &port) >= 0 ? port : -1;
    }
    return routes;
}

class ViewCommandsFabric : public FabricMapTest
{
protected:
    // Reads the Device Identity CAR of an endpoint the way a tool does: by the map's tables as the
    // devices hold them.
    uint32_t ReadIdentity(int pe)
    {
        uint32_t destId = 0, hops = 0, value = 0;
        if (CRioHal::FindRouteToPE(PE(0), PE(pe), m_model.ActivePEs, m_model.ActiveConnections, destId, hops,
                                   false) != 0)
            return 0;
        return Hal().MaintRead(0, destId, uint8_t(hops), 0, &value, 1, 4, 0) == 0 ? value : 0;
    }
    std::string WriteFile(const std::string& name, const std::string& text)
    {
        const std::string path = m_settings.File(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    CRoutingTableTransfer m_transfer{*CRioHal::GetInstance(), m_model};
};
} // namespace

TEST_F(ViewCommandsFabric, GeneratedTablesGoDownComeBackAndCarryMaintenance)
{
    CRoutingTableGeneration generation(m_model);
    m_prompt.QueueAnswer(IDYES); // download them now
    m_prompt.QueueAnswer(IDNO);  // do not skip unused ports
    generation.GenerateAll(true, m_transfer);
    EXPECT_TRUE(m_model.Modified);

    // sw1's shared table and sw2's table of input port 1 lead to both endpoints and back to the host.
    EXPECT_EQ(DevicePort(1, 5), 3);
    EXPECT_EQ(DevicePort(1, 6), 5);
    EXPECT_EQ(DevicePort(1, 1), 0);
    EXPECT_EQ(DevicePort(2, 5, 1), 2);
    EXPECT_EQ(DevicePort(2, 1, 2), 1);
    EXPECT_FALSE(PE(1).GetRoutingTable(0)->IsModified());

    const Routes sw1 = RoutesOf(PE(1), 0, {1, 5, 6});
    const Routes sw2In1 = RoutesOf(PE(2), 1, {1, 5, 6});
    const Routes sw2In2 = RoutesOf(PE(2), 2, {1, 5, 6});
    for (int slot = 0; slot < 8; ++slot)
    {
        PE(1).RemoveRoutingTable(slot);
        PE(2).RemoveRoutingTable(slot);
    }
    m_prompt.QueueAnswer(IDNO);
    ASSERT_TRUE(m_transfer.UploadAll()) << m_prompt.LastText();
    EXPECT_EQ(RoutesOf(PE(1), 0, {1, 5, 6}), sw1);
    EXPECT_EQ(RoutesOf(PE(2), 1, {1, 5, 6}), sw2In1);
    EXPECT_EQ(RoutesOf(PE(2), 2, {1, 5, 6}), sw2In2);
    EXPECT_FALSE(PE(2).GetRoutingTable(1)->IsModified());
    EXPECT_EQ(m_progress.Last().captions.front(), "Uploading all routing tables...");

    EXPECT_EQ(ReadIdentity(3), 0x00021234u);
    EXPECT_EQ(ReadIdentity(4), 0x00031234u);
}

// From discovery on: the tables generated for what the walk found go down, come back the same, and carry a
// maintenance read to every endpoint.
TEST_F(ViewCommandsFabric, DiscoveredFabricGetsGeneratedTables)
{
    // Two switches with endpoints at reset: enumeration gives the endpoints their IDs.
    Serve(R"(
pe host device=0x80AB vendor=0x0038 ports=1 host reg.60=0x00010001
pe sw1 device=0x0374 vendor=0x0038 ports=18 switch
pe sw2 device=0x0374 vendor=0x0038 ports=18 switch
pe ep1 device=0x0001 vendor=0x006A ports=1
pe ep2 device=0x0400 vendor=0x000D ports=1
pe ep3 device=0x0012 vendor=0x0002 ports=1
link host:0 sw1:0
link sw1:1 ep1:0
link sw1:4 sw2:2
link sw2:5 ep2:0
link sw2:9 ep3:0
)");
    CNetworkModel found;
    DiscoveryOptions options;
    options.Enumerate = true;
    options.NoLocks = true;
    ASSERT_EQ(CDiscovery(*CRioHal::GetInstance()).StandardDiscovery(false, options, found, nullptr), 0)
        << m_prompt.LastText();
    CRoutingTableTransfer transfer(*CRioHal::GetInstance(), found);
    CRoutingTableGeneration generation(found);
    m_prompt.QueueAnswer(IDYES);
    m_prompt.QueueAnswer(IDNO);
    generation.GenerateAll(true, transfer);

    std::map<int, std::map<int, Routes>> generated; // PE -> slot -> routes
    std::vector<uint16_t> ids;
    for (const auto& pe : found.ActivePEs)
        if (pe->UsesDestID)
            ids.push_back(pe->GetDestID());
    ASSERT_GE(ids.size(), 3u);
    for (const auto& pe : found.ActivePEs)
        if (pe->IsSwitch())
            for (int slot = 0; slot < pe->NumLocalPorts; ++slot)
            {
                generated[pe->GetID()][slot] = RoutesOf(*pe, slot, ids);
                pe->RemoveRoutingTable(slot);
            }
    m_prompt.QueueAnswer(IDNO);
    ASSERT_TRUE(transfer.UploadAll()) << m_prompt.LastText();
    for (const auto& pe : found.ActivePEs)
        if (pe->IsSwitch())
            for (int slot = 0; slot < pe->NumLocalPorts; ++slot)
                if (generated[pe->GetID()][slot].size() && pe->GetRoutingTable(slot))
                    EXPECT_EQ(RoutesOf(*pe, slot, ids), generated[pe->GetID()][slot])
                        << pe->GetID() << ":" << slot;

    const CPEPrimitive& host = *found.ActivePEs.GetAt(0);
    for (const auto& pe : found.ActivePEs)
    {
        if (pe->IsSwitch() || pe->GetID() == 0 || !pe->UsesDestID)
            continue;
        uint32_t destId = 0, hops = 0, identity = 0;
        ASSERT_EQ(
            CRioHal::FindRouteToPE(host, *pe, found.ActivePEs, found.ActiveConnections, destId, hops, false),
            0)
            << pe->GetID();
        ASSERT_EQ(Hal().MaintRead(0, destId, uint8_t(hops), 0, &identity, 1, 4, 0), 0) << pe->GetID();
        EXPECT_EQ(identity, uint32_t(pe->DeviceID) << 16 | pe->VendorID) << pe->GetID();
    }
}

TEST_F(ViewCommandsFabric, DownloadWritesNoEmptyTableTheSwitchNeverHeldUnlessConfirmed)
{
    // sw2's input port 0 routes ID 1 out of port 1 on the device; the map holds only port 1's table.
    PE(2).GetOrCreateRoutingTable(0)->SetRoute(1, 1, 3, 0, true);
    PE(2).GetOrCreateRoutingTable(1)->SetRoute(5, 2, 3, 0, true);
    ASSERT_TRUE(m_transfer.Download(PE(2), nullptr, 0)) << m_prompt.LastText();
    ASSERT_EQ(DevicePort(2, 1, 0), 1);
    PE(2).RemoveRoutingTable(0);

    m_prompt.Clear();
    ASSERT_TRUE(m_transfer.Download(PE(2), nullptr, 0)); // the question's default answer is No
    ASSERT_EQ(m_prompt.Texts().size(), 1u);
    EXPECT_EQ(m_prompt.Texts()[0].rfind("Node 3 holds no routing table for 7 of its ports.", 0), 0u);
    EXPECT_EQ(DevicePort(2, 1, 0), 1);
    EXPECT_EQ(DevicePort(2, 5, 1), 2);

    m_prompt.QueueAnswer(IDYES);
    ASSERT_TRUE(m_transfer.Download(PE(2), nullptr, 0));
    EXPECT_NE(DevicePort(2, 1, 0), 1);
    EXPECT_EQ(DevicePort(2, 5, 1), 2);
}

TEST_F(ViewCommandsFabric, SkippedPortsFollowThePartnersType)
{
    // Upload skips only Null partners, download Null and Unknown ones: ep5 on sw2's port 2.
    PE(3).TypeFlags = CPEPrimitive::kUnknown;
    for (int slot = 0; slot < 8; ++slot)
        PE(2).GetOrCreateRoutingTable(slot)->SetRoute(6, 1, 3, 0, true);
    ASSERT_TRUE(m_transfer.Download(PE(2), nullptr, 1));
    EXPECT_EQ(DevicePort(2, 6, 1), 1);
    EXPECT_NE(DevicePort(2, 6, 2), 1);
    EXPECT_TRUE(PE(2).GetRoutingTable(2)->IsModified());

    PE(3).TypeFlags = CPEPrimitive::kNull;
    PE(2).RemoveRoutingTable(2);
    PE(2).RemoveRoutingTable(3);
    ASSERT_TRUE(m_transfer.Upload(PE(2), nullptr, 1));
    EXPECT_EQ(PE(2).GetRoutingTable(2), nullptr);
    EXPECT_NE(PE(2).GetRoutingTable(3), nullptr);
}

TEST_F(ViewCommandsFabric, FailedUploadSaysSo)
{
    SetDeviceSilent(2, true);
    PE(2).SetDefaultPort(4);
    EXPECT_FALSE(m_transfer.Upload(PE(2), nullptr, 0));
    EXPECT_EQ(m_prompt.LastText().rfind("Unable to upload routing table 1 of Node 3.\n\n", 0), 0u)
        << m_prompt.LastText();
    EXPECT_TRUE(PE(2).HasDefaultPort()); // nothing after the failed read
}

TEST_F(ViewCommandsFabric, RouteFromSelectionProgramsEachSwitchFromItsOwnPorts)
{
    Select({0, 1, 2, 3});
    CRouteCreation creation(m_model);
    creation.DownloadAll = [this] { m_transfer.DownloadAll(); };
    m_prompt.QueueAnswer(IDYES); // download all tables
    m_prompt.QueueAnswer(IDNO);  // do not skip unused ports
    EXPECT_EQ(creation.Create(CRouteCreation::kBidirectional, true), CRouteCreation::kBidirectional);
    EXPECT_EQ(
        m_prompt.Texts().front(),
        "Forward and reverse routes have been created.\n\nDo you want to download all tables to the target?");

    // sw1 is entered by port 0 and left by port 3 toward ep5; sw2 is entered by its port 1 and left by 2.
    EXPECT_EQ(RoutesOf(PE(1), 0, {5, 1}), (Routes{{5, 3}, {1, 0}}));
    EXPECT_EQ(RoutesOf(PE(2), 1, {5}), (Routes{{5, 2}}));
    EXPECT_EQ(RoutesOf(PE(2), 2, {1}), (Routes{{1, 1}}));
    EXPECT_EQ(DevicePort(1, 5), 3);
    EXPECT_EQ(DevicePort(2, 5, 1), 2);
    EXPECT_EQ(DevicePort(2, 1, 2), 1);
    EXPECT_EQ(ReadIdentity(3), 0x00021234u);
}

TEST_F(ViewCommandsFabric, RouteToASecondaryIDAsksWhichIDs)
{
    PE(3).VDID_NumShortIDs = 1;
    PE(3).VDID_ShortIDs = {0x20, 0};
    Select({0, 1, 2, 3});
    CRouteCreation creation(m_model);
    std::vector<int32_t> asked;
    creation.ChooseDestIDs =
        [&](const CPEPrimitive& source, const CPEPrimitive& target, uint16_t&, uint16_t& id)
    {
        asked = {source.GetID(), target.GetID()};
        id = 0x20;
        return true;
    };
    EXPECT_EQ(creation.Create(CRouteCreation::kForward, false), CRouteCreation::kForward);
    EXPECT_EQ(asked, (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(RoutesOf(PE(2), 1, {0x20, 5}), (Routes{{0x20, 2}, {5, -1}}));

    creation.ChooseDestIDs = [](const CPEPrimitive&, const CPEPrimitive&, uint16_t&, uint16_t&)
    { return false; };
    m_prompt.Clear();
    EXPECT_EQ(creation.Create(CRouteCreation::kForward, false), 0);
    EXPECT_TRUE(m_prompt.Texts().empty()); // cancelled: nothing to say
}

TEST_F(ViewCommandsFabric, RouteSelectionErrors)
{
    struct Case
    {
        std::vector<int> pes;
        const char* text;
    } cases[] = {
        {{0}, "Not enough PEs have been selected to create the route."},
        {{0, 3}, "You have selected two PEs that are not directly connected."},
        {{3, 2, 1}, "The forward route has been created."},
    };
    for (const Case& c : cases)
    {
        m_model.DeselectAllNodes(nullptr, 0, 0);
        m_prompt.Clear();
        Select(c.pes);
        CRouteCreation(m_model).Create(CRouteCreation::kForward, false);
        EXPECT_EQ(m_prompt.LastText(), c.text);
    }
}

TEST(RegisterFileParse, LinesAndTheirErrors)
{
    struct Case
    {
        const char* name;
        bool s3;
        std::string text;
        std::string error;
        size_t values;
    } cases[] = {
        {"CsvCrLf", false, "00A008,12345678\r\n", "", 1},
        // Files written here end their lines with a bare line feed; the empty rest after it is no line.
        {"CsvLf", false, "00A008,12345678\n000010,00000001\n", "", 2},
        {"CsvNoFinalLineEnd", false, "00A008,12345678", "", 1},
        {"CsvEmptyLineInside", false, "00A008,12345678\n\n000010,00000001\n",
         "Line 2: Invalid line length detected.", 0},
        {"CsvOffsetNotHex", false, "00A008,12345678\r\n00X008,12345678\r\n",
         "Line 2: Invalid format - offset field does not contain a hex value.", 0},
        {"CsvUnaligned", false, "00A00A,12345678\n",
         "Line 1: Invalid offset - not a register of the maintenance space.", 0},
        {"S3", true, "S3090000A008DEADBEEF16\r\nS3090000001000000001E5\n", "", 2},
        {"S3Checksum", true, "S3090000A008DEADBEEF16\r\nS3090000001000000001E6\r\n",
         "Line 2: Invalid format - SRecord checksum is incorrect.", 0},
        {"S3Length", true, "S3090000A008DEADBEEF16\r\nS3090000001000000001E\r\n",
         "Line 2: Invalid line length detected.", 0},
        {"S3Type", true, "S1090000A008DEADBEEF16\n",
         "Line 1: Invalid format - expected S3 at beginning of line.", 0},
        {"S3Count", true, "S3080000A008DEADBEEF16\n",
         "Line 1: Invalid format - SRecord byte count is incorrect.", 0},
        {"S3BeyondSpace", true, "S3090100000000000001F4\n",
         "Line 1: Invalid offset - not a register of the maintenance space.", 0},
        {"S3Value", true, "S3090000A008DEADBEEXBB\n",
         "Line 1: Invalid format - value field does not contain a hex value.", 0},
    };
    for (const Case& c : cases)
    {
        std::vector<CRegisterFileLoader::RegisterValue> values;
        std::string error;
        const bool ok = CRegisterFileLoader::Parse(c.text, c.s3, values, error);
        EXPECT_EQ(ok, c.error.empty()) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(values.size(), c.values) << c.name;
    }
    std::vector<CRegisterFileLoader::RegisterValue> values;
    std::string error;
    ASSERT_TRUE(CRegisterFileLoader::Parse("00A008,12345678\r\n", false, values, error));
    EXPECT_EQ(values[0], (CRegisterFileLoader::RegisterValue{0xA008, 0x12345678}));
}

TEST_F(ViewCommandsFabric, LoadRegistersWritesTheDeviceAndStopsAtABadLine)
{
    PE(1).GetOrCreateRoutingTable(0)->SetRoute(6, 5, 3, 0, true);
    PE(1).GetOrCreateRoutingTable(0)->SetRoute(1, 0, 3, 0, true);
    ASSERT_TRUE(m_transfer.Download(PE(1), nullptr, 0));
    auto deviceWord = [this](uint32_t offset)
    { return m_target->WithFabric([=](CSimFabric& f) { return f.PE(4).Read(offset, 0); }); };

    CScriptedFileChooser chooser;
    chooser.QueuePath(WriteFile("values.sre", "S30900002000CAFEF00D11\nS309000020040000002AA8\n"));
    m_prompt.Clear();
    ASSERT_TRUE(CRegisterFileLoader(*CRioHal::GetInstance()).Load(m_model, PE(4), true))
        << m_prompt.LastText();
    EXPECT_EQ(m_prompt.Texts().front(),
              "You must ensure that the file you load is compatible with the PE that you have selected.");
    EXPECT_EQ(chooser.Requests().back().filter, "CSV Files (*.csv)|*.csv|S-Record Files (*.sre)|*.sre||");
    EXPECT_EQ(deviceWord(0x2000), 0xCAFEF00Du);
    EXPECT_EQ(deviceWord(0x2004), 0x2Au);
    ASSERT_NE(PE(4).RegisterValues.FindByOffset(0x2004), nullptr);
    EXPECT_TRUE(PE(4).RegisterValues.FindByOffset(0x2004)->Modified);

    // A bad line writes nothing at all, the lines before it included.
    chooser.QueuePath(WriteFile("bad.csv", "002008,00000001\n00200C,0000000X\n"));
    EXPECT_FALSE(CRegisterFileLoader(*CRioHal::GetInstance()).Load(m_model, PE(4), true));
    EXPECT_EQ(m_prompt.LastText(), "Line 2: Invalid format - value field does not contain a hex value.");
    EXPECT_EQ(deviceWord(0x2008), 0u);
    EXPECT_EQ(PE(4).RegisterValues.FindByOffset(0x2008), nullptr);

    // A device that stops answering: the failed write is reported, not passed over.
    SetDeviceSilent(4, true);
    chooser.QueuePath(WriteFile("more.csv", "002010,00000001\n"));
    EXPECT_FALSE(CRegisterFileLoader(*CRioHal::GetInstance()).Load(m_model, PE(4), true));
    EXPECT_EQ(m_prompt.LastText().rfind("Unable to write register 002010h.\n\n", 0), 0u)
        << m_prompt.LastText();
    SetDeviceSilent(4, false);

    chooser.QueuePath(WriteFile("values.txt", "002008,00000001\n"));
    EXPECT_FALSE(CRegisterFileLoader(*CRioHal::GetInstance()).Load(m_model, PE(4), true));
    chooser.QueuePath(m_settings.File("missing.csv"));
    EXPECT_FALSE(CRegisterFileLoader(*CRioHal::GetInstance()).Load(m_model, PE(4), true));
    EXPECT_EQ(m_prompt.LastText(), "Unable to open file.");
}

// Load Registers over a register the PE already stores replaces its value; the writes run in the progress
// window, and Cancel stops them between two writes, keeping what was written and stored.
TEST_F(ViewCommandsFabric, LoadRegistersReplacesStoredValuesAndCancelStopsBetweenWrites)
{
    PE(1).GetOrCreateRoutingTable(0)->SetRoute(6, 5, 3, 0, true);
    PE(1).GetOrCreateRoutingTable(0)->SetRoute(1, 0, 3, 0, true);
    ASSERT_TRUE(m_transfer.Download(PE(1), nullptr, 0));
    auto deviceWord = [this](uint32_t offset)
    { return m_target->WithFabric([=](CSimFabric& f) { return f.PE(4).Read(offset, 0); }); };
    PE(4).RegisterValues.AddOffsetValue(0x2000, 0x11111111, false);
    const std::vector<CRegisterFileLoader::RegisterValue> values{
        {0x2000, 0xCAFEF00D}, {0x2004, 2}, {0x2008, 3}};
    ASSERT_TRUE(CRegisterFileLoader(*CRioHal::GetInstance()).Apply(m_model, PE(4), values, true))
        << m_prompt.LastText();
    EXPECT_EQ(PE(4).RegisterValues.GetCount(), 3);
    EXPECT_EQ(PE(4).RegisterValues.FindByOffset(0x2000)->Value, 0xCAFEF00Du);
    EXPECT_TRUE(PE(4).RegisterValues.FindByOffset(0x2000)->Modified);
    EXPECT_EQ(deviceWord(0x2000), 0xCAFEF00Du);
    EXPECT_EQ(m_progress.Last().captions.front(), "Loading registers.  Please wait...");

    CScriptedProgress cancelling([](CWorkingDlg& dlg, int pump) { pump == 2 ? dlg.OnCancel() : void(); });
    const std::vector<CRegisterFileLoader::RegisterValue> more{{0x200C, 4}, {0x2010, 5}, {0x2014, 6}};
    EXPECT_FALSE(CRegisterFileLoader(*CRioHal::GetInstance()).Apply(m_model, PE(4), more, true));
    EXPECT_EQ(deviceWord(0x200C), 4u);
    EXPECT_NE(PE(4).RegisterValues.FindByOffset(0x200C), nullptr);
    EXPECT_EQ(deviceWord(0x2014), 0u);
    EXPECT_EQ(PE(4).RegisterValues.FindByOffset(0x2014), nullptr);
}

TEST(RoutingTableGenerationProgress, AWindowOnlyForMoreThanFiveSteps)
{
    CScriptedProgress progress;
    CNetworkModel model;
    CRoutingTableGeneration generation(model);
    EXPECT_EQ(generation.Progress("routes", 1, 5), 0u);
    EXPECT_FALSE(generation.ProgressShown());
    EXPECT_EQ(generation.Progress("routes", 2, 6), 1u);
    ASSERT_TRUE(generation.ProgressShown());
    EXPECT_EQ(progress.Last().captions.front(), "Computing shortest hop routes between endpoints...");
    EXPECT_EQ(progress.Last().statusTexts.back(), "routes");
}
