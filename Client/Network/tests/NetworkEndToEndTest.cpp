// Discovery, validation and layout of the sample fabrics through the simulated probe on loopback.
#include "../../Fabric/tests/FabricTestSupport.h"
#include "DiscoveryEngine.h"
#include "DrawNodeList.h"
#include "FabricRoutes.h"
#include "MapAutoLayout.h"
#include "NetworkValidation.h"
#include "ValidationHost.h"

#include <cmath>

namespace
{
class CModelHost : public CValidationHost
{
public:
    explicit CModelHost(CNetworkModel& model) : m_model(model) {}
    void SetStatusMessage(const std::string&) override {}
    CDrawNodeList* CurrentNodes() override { return &m_model.CurrentNodes(); }
    void RepaintView() override {}
    uint32_t SetTimer(uint32_t) override { return 1; }
    void KillTimer(uint32_t) override {}

private:
    CNetworkModel& m_model;
};

class NetworkEndToEnd : public FabricFixture
{
protected:
    void Discover(const char* sample)
    {
        Serve(ReadSample(sample));
        CDiscovery engine;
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
    CNetworkValidation validation;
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
} // namespace
