// Discovery, validation and layout of the sample fabrics through the simulated probe on loopback.
#include "../../Fabric/tests/FabricTestSupport.h"
#include "ConnectionKind.h"
#include "DiscoveryEngine.h"
#include "DrawNodeList.h"
#include "EnumerationDlgLogic.h"
#include "FabricRoutes.h"
#include "FittedLayout.h"
#include "MapAutoLayout.h"
#include "NetworkValidation.h"
#include "ProcessRunner.h"
#include "RioHal.h"
#include "SettingsStore.h"
#include "StandardDiscoveryCommand.h"
#include "ValidationHost.h"

#include <algorithm>
#include <cmath>

namespace
{
class CModelHost : public CValidationHost
{
public:
    explicit CModelHost(CNetworkModel& model) : m_model(model) {}
    void SetStatusMessage(const std::string& text) override { status = text; }
    CDrawNodeList* CurrentNodes() override { return &m_model.CurrentNodes(); }
    void RepaintView() override {}
    uint32_t SetTimer(uint32_t) override { return 1; }
    void KillTimer(uint32_t) override {}

    std::string status;

private:
    CNetworkModel& m_model;
};

class NetworkEndToEnd : public FabricFixture
{
protected:
    void Discover(const char* sample)
    {
        Serve(ReadSample(sample));
        CDiscovery engine{*CRioHal::GetInstance()};
        DiscoveryOptions options;
        options.Enumerate = options.NoLocks = options.UploadRoutingTables = true;
        ASSERT_EQ(engine.StandardDiscovery(false, options, model, nullptr), 0);
        ASSERT_EQ(RouteDiscoveredFabric(model), 0);
        validation.SetNetwork(&host, &model.ActivePEs, &model.ActiveConnections);
    }
    // The map's PE of the simulated PE with this name, found by identity and position in the walk.
    CPEPrimitive* MapPE(uint16_t device, uint16_t vendor)
    {
        for (const auto& pe : model.ActivePEs)
            if (pe->DeviceID == device && pe->VendorID == vendor && !pe->IsNull())
                return pe.get();
        return nullptr;
    }
    int CountStatus(int32_t status)
    {
        int n = 0;
        for (const auto& pe : model.ActivePEs)
            n += pe->Validation.Status == status;
        return n;
    }

    CNetworkModel model;
    CModelHost host{model};
    CNetworkValidation validation{*CRioHal::GetInstance()};
};

TEST_F(NetworkEndToEnd, RingValidatesThenACutLinkShowsAtThePEAndPort)
{
    Discover("ring-of-three.fab");
    std::string message;
    ASSERT_TRUE(validation.ValidateNetwork(message, false)) << message;
    EXPECT_EQ(CountStatus(ValidationRecord::kNotResponding), 0);
    // swC leads to no PE with an ID, so no route passes it: it is passed over, as its neighbours are
    // reachable.
    EXPECT_EQ(CountStatus(ValidationRecord::kOK), 4);

    Fabric([](CSimFabric& f) { f.SetLinkTrained(*f.FindPE("swB"), 7, false); });
    ASSERT_TRUE(validation.ValidateNetwork(message, false)) << message;
    const CPEPrimitive* epB = MapPE(0x0001, 0x006A);
    CPEPrimitive* swB = MapPE(0x0578, 0x000D);
    ASSERT_TRUE(epB && swB);
    EXPECT_EQ(epB->Validation.Status, ValidationRecord::kNotResponding);
    EXPECT_EQ(swB->GetPortStatus(7)->StatusText, "Port not trained.");
    EXPECT_TRUE(model.CurrentNodes().FindByPrimitive(*epB)->IsMarkerShown(CDrawNode::kNotResponding));

    // Monitoring sees the same on its tick, then the link comes back.
    Fabric([](CSimFabric& f) { f.SetLinkTrained(*f.FindPE("swB"), 7, true); });
    validation.StartMonitoring();
    validation.OnTimer();
    EXPECT_TRUE(validation.IsMonitoring());
    EXPECT_EQ(epB->Validation.Status, ValidationRecord::kOK);
    EXPECT_EQ(swB->GetPortStatus(7)->StatusText, "");
}

TEST_F(NetworkEndToEnd, TreeOfTwentyValidatesAndNeatoLaysItOutWithoutOverlaps)
{
    Discover("tree-of-20.fab");
    std::string message;
    ASSERT_TRUE(validation.ValidateNetwork(message, false)) << message;
    EXPECT_EQ(CountStatus(ValidationRecord::kNotResponding), 0);

    WriteRegDword("Preferences", "HideNulls", 1, HIVE_USER);
    prompt.QueueAnswer(IDYES);
    ASSERT_TRUE(CMapAutoLayout::AutoLayout(&model)) << prompt.LastText();
    std::vector<const CDrawNode*> shown;
    for (const auto& node : model.CurrentNodes())
    {
        const CPEPrimitive* pe = model.ActivePEs.FindByID(node->AssociatedPrimitive);
        if (pe && pe->TypeFlags != CPEPrimitive::kNull)
            shown.push_back(node.get());
    }
    ASSERT_EQ(shown.size(), 31u);
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_GE(std::hypot(shown[i]->X - shown[j]->X, shown[i]->Y - shown[j]->Y),
                      50 - 2 * 10 * std::sqrt(2.0))
                << i << " " << j;
}
// As the user does it: Standard Discovery with Enumerate and "Generate & Download Routing Tables",
// then Validate Network and a monitoring tick. Every PE of the tree, switches without an ID of their
// own included, validates.
TEST_F(NetworkEndToEnd, TreeOfTwentyValidatesAfterDiscoveryWithGenerateAndDownload)
{
    Serve(ReadSample("tree-of-20.fab"));
    const auto previous = CEnumerationDlgLogic::SetRunner(
        [](CEnumerationDlgLogic& dialog)
        {
            dialog.Start();
            dialog.OnCheck(CEnumerationDlgLogic::kEnumerate, true);
            dialog.OnCheck(CEnumerationDlgLogic::kGenerateAndDownload, true);
            return dialog.Ok() == 0;
        });
    prompt.QueueAnswer(IDNO);  // no discovery log
    prompt.QueueAnswer(IDYES); // skip uploads from unused ports
    prompt.QueueAnswer(IDYES); // skip downloads to unused ports
    const int32_t status = RunStandardDiscoveryCommand(*CRioHal::GetInstance(), model, CONN_TCP);
    CEnumerationDlgLogic::SetRunner(previous);
    ASSERT_EQ(status, 0) << prompt.LastText();
    // The map holds what was found: every node within its size, which is no larger than it needs.
    int32_t right = 0, bottom = 0;
    for (const auto& node : model.CurrentNodes())
        if (node->Visible)
            right = std::max(right, node->Bounds.x + node->Bounds.width),
            bottom = std::max(bottom, node->Bounds.y + node->Bounds.height);
    EXPECT_EQ(model.GetMapWidth(false), std::max(640, right + 100));
    EXPECT_EQ(model.GetMapHeight(false), std::max(480, bottom + 100));
    validation.SetNetwork(&host, &model.ActivePEs, &model.ActiveConnections);
    std::string message;
    EXPECT_TRUE(validation.ValidateNetwork(message, false)) << message;
    int switches = 0, valid = 0;
    for (const auto& pe : model.ActivePEs)
        if (pe->IsSwitch())
            ++switches, valid += pe->Validation.Status == ValidationRecord::kOK;
    EXPECT_EQ(switches, 20);
    EXPECT_EQ(valid, 20);
    validation.StartMonitoring();
    validation.OnTimer();
    EXPECT_TRUE(validation.IsMonitoring()) << prompt.LastText();

    // Without tables a tick fails on the first switch behind the next one: monitoring goes off and the
    // status line no longer names that PE.
    for (const auto& pe : model.ActivePEs)
        for (int slot = 0; slot < 256; ++slot)
            pe->RemoveRoutingTable(slot);
    validation.OnTimer();
    EXPECT_FALSE(validation.IsMonitoring());
    EXPECT_NE(prompt.LastText().find("Could not find a route to this node."), std::string::npos);
    EXPECT_EQ(host.status, "");
}
} // namespace
namespace
{
// Runs neato as a program that is not there.
class CNoNeato : public CProcessRunner
{
public:
    ProcessResult Run(const ProcessRequest&) override { return {}; }
};

// The sample host-switch-endpoints, with the program's bitmaps (a Null PE's is larger than neato's
// circle for it), comes out of discovery laid out by neato, inside the map and without overlaps.
TEST_F(NetworkEndToEnd, DiscoveryLaysTheSampleOutWithNeato)
{
    WriteRegString("Directories", "BitmapDir", TARNWICK_BITMAPS, HIVE_USER);
    std::vector<std::pair<int32_t, int32_t>> places[2];
    for (bool neato : {false, true})
    {
        CNoNeato noNeato;
        CProcessRunner* previous = neato ? nullptr : SetProcessRunner(&noNeato);
        Serve(ReadSample("host-switch-endpoints.fab"));
        CDiscovery engine{*CRioHal::GetInstance()};
        model.Reset();
        ASSERT_EQ(engine.StandardDiscovery(false, DiscoveryOptions(), model, nullptr), 0);
        if (!neato)
            SetProcessRunner(previous);
        EXPECT_TRUE(CFittedLayout::Fits(model));
        for (const auto& node : model.CurrentNodes())
            places[neato].push_back({node->X, node->Y});
        EXPECT_GT(model.CurrentNodes().ElementAt(0)->Bounds.width, 0);
    }
    EXPECT_NE(places[0], places[1]); // neato's own placement was kept
}
} // namespace
