// Network validation against the simulated fabric behind the simulated probe on loopback: the map is
// the fabric's, the fabric's tables route it, and the faults are made in the simulator.
#include "NetworkValidation.h"

#include "../../Link/tests/SimulatedProbeLink.h"
#include "DrawNodeList.h"
#include "FabricMaintTarget.h"
#include "FabricParser.h"
#include "ManualClock.h"
#include "MapTestSupport.h"
#include "RioHal.h"
#include "RoutingTable.h"
#include "ScopedSeam.h"
#include "ValidationHost.h"

namespace
{
// host (ID 1) -0- sw -1- ep1 (ID 5), sw -2- ep2 (ID 6); sw port 3 is not linked.
const char* const kFabric = R"(
pe host device=0x0001 vendor=0x006A host reg.60=0x00010001
pe sw device=0x0500 vendor=0x1234 ports=4 switch
pe ep1 device=0x0002 vendor=0x1234 reg.60=0x00050005
pe ep2 device=0x0003 vendor=0x1234 reg.60=0x00060006
link host:0 sw:0
link sw:1 ep1:0
link sw:2 ep2:0
)";

// Each value serves as a PE's position in ActivePEs and as its ID, so the order must match the
// AddPE calls in BuildMap. The first four also match the order of the pe lines in kFabric. Only
// the position changes when a test reorders the list.
enum Node : int32_t
{
    kHost,
    kSwitch,
    kEp1,
    kEp2,
    kNullPE
};

// The frame's side: timers by number, the status bar and repaints recorded.
class CFakeHost : public CValidationHost
{
public:
    explicit CFakeHost(CNetworkModel& model) : m_model(model) {}
    void SetStatusMessage(const std::string& text) override { status.push_back(text); }
    CDrawNodeList* CurrentNodes() override { return &m_model.CurrentNodes(); }
    void RepaintView() override { ++repaints; }
    uint32_t SetTimer(uint32_t periodMs) override
    {
        period = periodMs;
        // IDs start at 1, which leaves 0 in running free to mean that no timer is set.
        return running = ++lastID;
    }
    void KillTimer(uint32_t timerID) override
    {
        // A kill for an older timer leaves the current one alone, so running drops to 0 only when
        // the live timer is stopped.
        if (timerID == running)
            running = 0;
    }
    std::vector<std::string> status;
    int repaints = 0;
    uint32_t period = 0;
    uint32_t running = 0;
    uint32_t lastID = 0;

private:
    CNetworkModel& m_model;
};

// A clock whose every reading is later than the one before: each PE of a tick seems slow.
class CSlowClock : public CClock
{
public:
    explicit CSlowClock(uint64_t step) : m_step(step) {}
    // Time moves by being read, not by waiting: with a step of 60 the readings are 1060, 1120,
    // 1180 and so on.
    uint64_t TickMs() override { return m_now += m_step; }
    void SleepMs(uint32_t) override {}
    int64_t WallTimeMs() override { return 0; }
    uint32_t RandomSeed() override { return 1; }

private:
    uint64_t m_now = 1000;
    uint64_t m_step;
};

class NetworkValidationTest : public MapTest
{
public:
    void SetUp() override
    {
        MapTest::SetUp();
        ASSERT_TRUE(m_probe.Start(ProbeLink::Tcp));
        SimulatedProbeLink::AllowSlowReplies();
        Reset();
    }

    // A fresh fabric and its map.
    void Reset()
    {
        ASSERT_TRUE(m_probe.ServeFabric(kFabric, m_target));
        Fabric(
            [](CSimFabric& f)
            {
                // Index 1 is the switch. These routes match the table BuildMap gives the map's
                // switch, so a test can make the two sides disagree by changing just one of them.
                CSimPE& sw = f.PE(1);
                sw.SetRoute(1, 0);
                sw.SetRoute(5, 1);
                sw.SetRoute(6, 2);
            });
        // Assigning into the same object keeps the reference held by m_host valid. SetNetwork
        // comes after BuildMap so that the validator is bound to the finished lists.
        m_model = CNetworkModel();
        BuildMap();
        m_validation.SetNetwork(&m_host, &m_model.ActivePEs, &m_model.ActiveConnections);
    }

    // The map discovery makes of the fabric: IDs, identities, the switch's table and a Null PE on the
    // switch's empty port.
    void BuildMap()
    {
        CPEList& pes = m_model.ActivePEs;
        Identity(AddPE(pes, CPEPrimitive::kProcessor, 1, 1), 0x006A, 0x0001).IsProbeHost = true;
        Identity(AddPE(pes, CPEPrimitive::kSwitch, 0xFF, 4), 0x1234, 0x0500);
        Identity(AddPE(pes, CPEPrimitive::kProcessor, 5, 1), 0x1234, 0x0002);
        Identity(AddPE(pes, CPEPrimitive::kProcessor, 6, 1), 0x1234, 0x0003);
        AddPE(pes, CPEPrimitive::kNull, 0xFF, 0);
        // Marks where routes start. Validation goes by this flag and not by the first place in the
        // list.
        pes.GetAt(kHost)->IsConnected = true;
        for (int pe : {kHost, kEp1, kEp2})
            pes.GetAt(pe)->UsesDestID = true;
        CRoutingTable* table = pes.GetAt(kSwitch)->GetOrCreateRoutingTable(0);
        table->SetRoute(1, 0, 3, 0, false);
        table->SetRoute(5, 1, 3, 0, false);
        table->SetRoute(6, 2, 3, 0, false);
        CConnectionList& conns = m_model.ActiveConnections;
        Connect(conns, kHost, 0, kSwitch, 0);
        Connect(conns, kSwitch, 1, kEp1, 0);
        Connect(conns, kSwitch, 2, kEp2, 0);
        // The empty port gets a connection too, so that its state shows up as the status of link
        // 3.
        Connect(conns, kSwitch, 3, kNullPE, 0);
        // Comes last, when all five PEs are in the list, because the tests look up their drawn
        // nodes to check markers.
        DrawActiveMap(m_model);
    }
    // Takes vendor before device, the reverse of the order in kFabric. It returns the PE it was
    // given, so a caller can set a further flag in the same statement.
    static CPEPrimitive& Identity(CPEPrimitive& pe, uint16_t vendor, uint16_t device)
    {
        pe.VendorID = vendor;
        pe.DeviceID = device;
        return pe;
    }
    // Changes the simulated devices and leaves the map as it was, which is how a test makes a
    // fault that validation has to find.
    template <typename Fn>
    void Fabric(Fn fn)
    {
        m_target->WithFabric(fn);
    }
    // Takes a position in the list, not an ID; once a test has reordered the PEs, FindByID is the
    // way to reach one.
    CPEPrimitive& PE(int i) { return *m_model.ActivePEs.GetAt(i); }
    // Counts in the order of the Connect calls: 0 is host to switch, 1 and 2 are the links to ep1
    // and ep2, 3 is the empty port.
    const std::string& Link(int i) { return m_model.ActiveConnections.ElementAt(i)->StatusText; }
    int32_t Status(int i) { return PE(i).Validation.Status; }

    SimulatedProbeLink m_probe;
    std::shared_ptr<CFabricMaintTarget> m_target;
    CNetworkModel m_model;
    CFakeHost m_host{m_model};
    CNetworkValidation m_validation{*CRioHal::GetInstance()};
};

TEST_F(NetworkValidationTest, AHealthyFabricPasses)
{
    std::string message;
    ASSERT_TRUE(m_validation.ValidateNetwork(message, true)) << message;
    for (int pe : {kHost, kSwitch, kEp1, kEp2})
        EXPECT_EQ(Status(pe), ValidationRecord::kOK) << pe;
    EXPECT_EQ(Link(0), "Up");
    EXPECT_EQ(Link(1), "Up");
    EXPECT_EQ(Link(2), "Up");
    EXPECT_EQ(Link(3), "Down"); // the switch's empty port
    EXPECT_EQ(PE(kSwitch).GetPortStatus(3)->StatusText, "Port not trained.");
    EXPECT_FALSE(m_model.CurrentNodes().FindByPrimitive(kEp1)->IsMarkerShown(CDrawNode::kNotResponding));
    EXPECT_EQ(m_host.status.back(), "");
}

// Faults made in the simulator and in the map, and what validation records and says about them.
TEST_F(NetworkValidationTest, FaultsAreRecordedAtThePEAndPortTheyAreAt)
{
    struct Case
    {
        const char* name;
        std::function<void(NetworkValidationTest&)> fault;
        // Tells whether validation could run to its end, not whether the fabric is healthy. A
        // silent or wrong device is recorded on its PE and still passes; a missing route does not.
        bool passes;
        std::vector<int32_t> status; // host, switch, ep1, ep2
        std::vector<std::string> links;
        std::string message;
    };
    // The last case shows the stop: with no route to ep1, validation ends at the third PE, so ep1
    // and ep2 both stay at 0 although ep2 is sound. In the silenced case link 1 is still "Up",
    // because the port is trained even when the PE behind it does not answer.
    const std::vector<Case> cases{
        {"link cut",
         [](NetworkValidationTest& t) { t.Fabric([](CSimFabric& f) { f.SetLinkTrained(1, 2, false); }); },
         true,
         {1, 1, 1, 2},
         {"Up", "Up", "Down", "Down"},
         ""},
        {"PE silenced",
         [](NetworkValidationTest& t) { t.Fabric([](CSimFabric& f) { f.PE(2).SetSilent(true); }); },
         true,
         {1, 1, 2, 1},
         {"Up", "Up", "Up", "Down"},
         ""},
        {"another device answers",
         [](NetworkValidationTest& t) { t.PE(kEp2).DeviceID = 0x0777; },
         true,
         {1, 1, 1, 3},
         {"Up", "Up", "Up", "Down"},
         ""},
        {"no route in the map",
         [](NetworkValidationTest& t) { t.PE(kSwitch).GetRoutingTable(0)->SetRoute(5, 0xFF, 3, 0, false); },
         false,
         {1, 1, 0, 0},
         {"Up", "Up", "Up", "Down"},
         "Unable to validate NodeID 3, DeviceID:0002h, VendorID:1234h.\n\nCould not find a route to this "
         "node.  "
         "Valid routing tables are required for network validation."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Renews both the fabric and the map, as the faults touch either side. Without it the link
        // cut in the first case would still be down in the second.
        Reset();
        c.fault(*this);
        std::string message;
        EXPECT_EQ(m_validation.ValidateNetwork(message, false), c.passes);
        for (int pe = 0; pe < 4; ++pe)
            EXPECT_EQ(Status(pe), c.status[size_t(pe)]) << pe;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Link(i), c.links[size_t(i)]) << i;
        // The text counts nodes from 1: kEp1 has ID 2 and is called NodeID 3.
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(NetworkValidationTest, ACutLinkNamesTheSwitchPortAndTheSilentPE)
{
    std::string message;
    // A good run first, so that the second run has to replace a recorded success with the failure.
    ASSERT_TRUE(m_validation.ValidateNetwork(message, false));
    Fabric([](CSimFabric& f) { f.SetLinkTrained(1, 1, false); });
    ASSERT_TRUE(m_validation.ValidateNetwork(message, false));
    const PEPortStatus& port = *PE(kSwitch).GetPortStatus(1);
    // Validated says that the port's state was read, not that it was good, so it is true here
    // together with Error.
    EXPECT_TRUE(port.Validated);
    EXPECT_FALSE(port.Trained);
    EXPECT_TRUE(port.Error);
    EXPECT_EQ(port.StatusText, "Port not trained.");
    EXPECT_EQ(Status(kEp1), ValidationRecord::kNotResponding);
    EXPECT_TRUE(m_model.CurrentNodes().FindByPrimitive(kEp1)->IsMarkerShown(CDrawNode::kNotResponding));
}

TEST_F(NetworkValidationTest, MonitoringCoversEveryPEInATickAndStopsOnAFailure)
{
    ASSERT_TRUE(m_validation.StartMonitoring());
    EXPECT_TRUE(m_validation.IsMonitoring());
    EXPECT_EQ(m_host.period, 1000u);
    m_validation.OnTimer(); // fast reads: one tick visits all five PEs
    // The cursor rests one past the last PE, and the next tick starts again from the first.
    EXPECT_EQ(m_validation.NodeCursor(), 5);
    EXPECT_EQ(Status(kEp2), ValidationRecord::kOK);
    EXPECT_TRUE(m_validation.IsMonitoring());
    // One repaint serves the whole tick, not one for each PE visited.
    EXPECT_EQ(m_host.repaints, 1);

    Fabric([](CSimFabric& f) { f.SetLinkTrained(1, 2, false); });
    m_validation.OnTimer();
    EXPECT_EQ(Link(2), "Down");
    EXPECT_EQ(Status(kEp2), ValidationRecord::kNotResponding);
    EXPECT_TRUE(m_validation.IsMonitoring()); // a silent PE is no reason to stop

    // Takes the route to ep2 out of the map's table only. Unlike the silent PE above, a PE that
    // cannot be routed to ends monitoring and kills the timer.
    PE(kSwitch).GetRoutingTable(0)->SetRoute(6, 0xFF, 3, 0, false);
    m_validation.OnTimer();
    EXPECT_FALSE(m_validation.IsMonitoring());
    EXPECT_EQ(m_host.running, 0u);
    CScriptedPrompt& prompt = m_probe.Prompt();
    ASSERT_FALSE(prompt.Messages().empty());
    EXPECT_EQ(prompt.Messages().back().caption, "System Health Monitoring");
    EXPECT_NE(prompt.LastText().find("NodeID 4"), std::string::npos);
    EXPECT_NE(prompt.LastText().find(" System Health Monitoring will now be disabled."), std::string::npos);
}

TEST_F(NetworkValidationTest, ASlowTickStopsAfterItsBudgetAndTheNextGoesOnFromThere)
{
    // Declared before the seam that installs it, so that it is destroyed after the seam.
    CSlowClock slow(60);
    CScopedSeam<CClock> seam(SetClock, &slow);
    m_validation.StartMonitoring();
    m_validation.OnTimer();
    EXPECT_EQ(m_validation.NodeCursor(), 2); // 60 ms, then 120 ms: over the 100 ms budget
    m_validation.OnTimer();
    EXPECT_EQ(m_validation.NodeCursor(), 4);
    // This tick starts at position 4, the Null PE, passes the end of the list and visits the host
    // before its budget runs out, which leaves the cursor at 1.
    m_validation.OnTimer();
    EXPECT_EQ(m_validation.NodeCursor(), 1); // wrapped to the first PE
}

TEST_F(NetworkValidationTest, StoppingClearsTheTimerAndBindingOnePELeavesItUnbound)
{
    m_validation.StartMonitoring();
    // Makes sure a timer was set, as otherwise the 0 expected after stopping would prove nothing.
    ASSERT_NE(m_host.running, 0u);
    m_validation.StopMonitoring();
    EXPECT_FALSE(m_validation.IsMonitoring());
    EXPECT_EQ(m_host.running, 0u);

    CPEList one;
    CConnectionList none;
    AddPE(one, CPEPrimitive::kProcessor, 1, 1);
    // Replaces the working binding from SetUp. A list with a single PE has nothing to validate
    // beyond the host, so the validator ends up unbound instead of keeping the old lists.
    m_validation.SetNetwork(&m_host, &one, &none);
    EXPECT_FALSE(m_validation.IsBound());
    std::string message;
    // With nothing bound there is nothing to fail, so the call succeeds.
    EXPECT_TRUE(m_validation.ValidateNetwork(message, false));
    m_validation.StartMonitoring();
    m_validation.OnTimer();
    EXPECT_FALSE(m_validation.IsMonitoring());
}

// The lists as edits leave them: a PE list not in ID order with the connected host not first. Ends are
// found by ID, and every route starts at the connected host.
TEST_F(NetworkValidationTest, EndsAreFoundByIDAndTheHostIsTheConnectedOne)
{
    CPEList& pes = m_model.ActivePEs;
    pes.InsertAt(0, std::make_unique<CPEPrimitive>(*pes.GetAt(kEp2)));
    // The copy put in at the front moved the original ep2 from position 3 to 4, hence the + 1. The
    // order is now ep2, host, switch, ep1, Null PE, with the IDs unchanged.
    pes.RemoveAt(kEp2 + 1);
    m_validation.SetNetwork(&m_host, &pes, &m_model.ActiveConnections);
    // Position 0 now holds ep2, so taking the first PE as the host would fail here.
    EXPECT_EQ(m_validation.HostPE(), pes.FindByID(kHost));
    CPEPrimitive* sw = pes.FindByID(kSwitch);
    const CConnectionPrimitive* atPort = m_validation.FindConnectionAtPort(sw, 2);
    ASSERT_NE(atPort, nullptr);
    EXPECT_EQ(atPort->PE2, kEp2);
    EXPECT_EQ(m_validation.GetLinkPartner(atPort, sw, 2), pes.FindByID(kEp2));
    // ep1 is at neither end of this connection, so it has no partner on it.
    EXPECT_EQ(m_validation.GetLinkPartner(atPort, pes.FindByID(kEp1), 2), nullptr);
}

// A deleted PE is not validated, and a deleted connection at a port does not stand for the live one.
TEST_F(NetworkValidationTest, DeletedPEsAndConnectionsAreSkipped)
{
    auto ghost = std::make_unique<CPEPrimitive>(PE(kEp1));
    // The count before the append, 5, is the next free ID, so the ghost does not share ep1's.
    ghost->SetID(m_model.ActivePEs.GetCount());
    ghost->SetDeleted(true);
    const int32_t ghostID = ghost->GetID();
    m_model.ActivePEs.Append(std::move(ghost));
    auto dead = std::make_unique<CConnectionPrimitive>();
    dead->PE1 = kSwitch, dead->PE1Port = 1, dead->PE2 = ghostID, dead->PE2Port = 0;
    dead->SetDeleted(true);
    // Goes in front of the live connection at the same switch port, so a search that ignored the
    // deleted flag would meet it first and return the ghost.
    m_model.ActiveConnections.InsertAt(0, std::move(dead));
    m_validation.SetNetwork(&m_host, &m_model.ActivePEs, &m_model.ActiveConnections);

    EXPECT_EQ(m_validation.FindConnectionAtPort(&PE(kSwitch), 1)->PE2, kEp1);
    std::string message;
    ASSERT_TRUE(m_validation.ValidateNetwork(message, false)) << message;
    EXPECT_EQ(Status(kEp1), ValidationRecord::kOK);
    // The ghost was copied before any validation had run, so an unknown status means that it was
    // passed over.
    EXPECT_EQ(PE(ghostID).Validation.Status, ValidationRecord::kUnknown);
}

// The device has four ports; a map that knows only three never reads a fourth flag.
TEST_F(NetworkValidationTest, ADeviceWithMorePortsThanTheMapIsReadWithinTheMap)
{
    // Leaves ports 0 to 2. The connection to the Null PE still names port 3, so validation also
    // has to cope with a link at a port the PE does not have.
    PE(kSwitch).NumLocalPorts = 3;
    std::string message;
    ASSERT_TRUE(m_validation.ValidateNetwork(message, false)) << message;
    EXPECT_EQ(Status(kSwitch), ValidationRecord::kOK);
    EXPECT_EQ(PE(kSwitch).GetPortStatus(3), nullptr);
}
} // namespace
