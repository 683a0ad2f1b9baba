// Network initialisation end to end: a discovered ring captured as the template, the simulated fabric
// reset, and the fabric brought back from the template through the simulated probe.
#include "DiscoveryCommands.h"
#include "DiscoveryEngine.h"
#include "FabricTestSupport.h"
#include "RioHal.h"
#include "RoutingTable.h"

namespace
{
// Checks that a captured template can restore a fabric that has lost its configuration, and how a
// failure or a refusal is reported. Setup discovers the ring, captures it, adds a route to the
// template only, and serves the sample again, so the model still knows IDs that the devices no
// longer hold. The tests then run the initialization and compare the simulator's own registers and
// routes with the remembered ID, not just the model.
class InitializeNetwork : public FabricFixture
{
protected:
    void SetUp() override
    {
        Serve(ReadSample("ring-of-three.fab"));
        CDiscovery engine{*CRioHal::GetInstance()};
        DiscoveryOptions options;
        options.Enumerate = options.NoLocks = true;
        ASSERT_EQ(engine.StandardDiscovery(false, options, model, nullptr), 0);
        epB = Find(0x0001, 0x006A);
        swA = Find(0x035B, 0x0038);
        ASSERT_TRUE(epB && swA);
        epBID = epB->ShortDestID;
        // 0xFF is the ID of an endpoint that was not enumerated; with it the later comparisons
        // could not tell a restored ID from a reset one.
        ASSERT_NE(epBID, 0xFF);
        model.CaptureActiveMapAsTemplate();
        // The template's own routes: swA sends epB's ID towards swB.
        CPEPrimitive& sw = *model.TemplatePEs.FindByID(swA->GetID());
        sw.GetOrCreateRoutingTable(0)->SetRoute(epBID, 1, 3, 0, false);
        Serve(ReadSample("ring-of-three.fab")); // power-on again
    }
    CPEPrimitive* Find(uint16_t device, uint16_t vendor)
    {
        for (const auto& pe : model.ActivePEs)
            if (pe->DeviceID == device && pe->VendorID == vendor)
                return pe.get();
        return nullptr;
    }
    uint32_t SimBaseID(const char* name)
    {
        // The name must exist in the served sample, since the result of FindPE is dereferenced
        // unchecked.
        return Fabric([name](CSimFabric& f) { return f.PE(*f.FindPE(name)).BaseID(false); });
    }

    CNetworkModel model;
    CPEPrimitive* epB = nullptr;
    CPEPrimitive* swA = nullptr;
    uint16_t epBID = 0;
};

TEST_F(InitializeNetwork, RestoresTheTemplatesIDsAndTables)
{
    // Proves that the reset took effect; without it the check after the initialization could pass
    // with nothing written.
    ASSERT_NE(SimBaseID("epB"), epBID);
    CDiscovery engine{*CRioHal::GetInstance()};
    ASSERT_EQ(engine.InitializeNetwork(false, false, false, false, model), 0) << prompt.LastText();
    EXPECT_EQ(SimBaseID("epB"), epBID);
    const int32_t port =
        Fabric([this](CSimFabric& f) { return f.PE(*f.FindPE("swA")).RoutePort(epBID, false, 0); });
    EXPECT_EQ(port, 1);
    EXPECT_EQ(model.ActivePEs.GetCount(), model.TemplatePEs.GetCount());
    EXPECT_EQ(model.CurrentNodes().GetCount(), model.ActivePEs.GetCount());
    for (const std::string& text : prompt.Texts())
        EXPECT_EQ(text.find("failed"), std::string::npos) << text;
}

// A link cut since the template was made stops the configuration; the person learns which PEs were
// already changed.
TEST_F(InitializeNetwork, AFailurePartWayNamesThePEsItChanged)
{
    // Cut after SetUp, so the template still holds a link that the fabric no longer has.
    Fabric([](CSimFabric& f) { f.SetLinkTrained(*f.FindPE("swB"), 7, false); });
    CDiscovery engine{*CRioHal::GetInstance()};
    EXPECT_NE(engine.InitializeNetwork(false, false, false, false, model), 0);
    const std::string text = prompt.LastText();
    EXPECT_NE(text.find("Network initialization failed part way. These PEs were changed before it stopped:"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("node 1: DeviceID 80ABh, VendorID 0038h"), std::string::npos) << text;
    bool connectionDown = false;
    for (const auto& c : model.ActiveConnections)
        connectionDown |= c->Status == CConnectionPrimitive::kDown;
    EXPECT_TRUE(connectionDown);
}
} // namespace

namespace
{
TEST_F(InitializeNetwork, TheCommandAsksBeforeItWritesAnything)
{
    // Declining returns 0 just as success does, so only the simulator's unchanged ID shows that
    // nothing was written.
    prompt.QueueAnswer(IDNO);
    EXPECT_EQ(RunNetworkInitialization(*CRioHal::GetInstance(), model, false), 0);
    EXPECT_NE(SimBaseID("epB"), epBID);
    EXPECT_EQ(prompt.Texts().back(), "Perform network initialization?");

    // The first answer accepts the initialization, the second declines the logging question.
    prompt.QueueAnswer(IDYES);
    prompt.QueueAnswer(IDNO);
    EXPECT_EQ(RunNetworkInitialization(*CRioHal::GetInstance(), model, false), 0) << prompt.LastText();
    EXPECT_EQ(SimBaseID("epB"), epBID);
    const std::vector<std::string> texts = prompt.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Enable logging?"), texts.end());
}
} // namespace
