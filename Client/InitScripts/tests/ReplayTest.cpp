// The generated script replayed end to end: the map of a discovered and enumerated fabric turned into
// commands, the simulated fabric powered on again, the commands run through the simulated probe, and
// the fabric compared with the one discovery left.
#include "DiscoveryEngine.h"
#include "FabricTestSupport.h"
#include "NetInitScriptGenDlgLogic.h"
#include "RegisterLibrarySource.h"
#include "RioHal.h"
#include "ScriptLineParser.h"
#include "ScriptReplay.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
class NoLibraries : public CRegisterLibrarySource
{
public:
    const CRegisterInfo* GetRegisterLibrary(uint16_t, uint16_t, bool) override { return nullptr; }
};

// What the map sets in the fabric: each PE's base IDs, each switch's routes for the map's IDs on every
// input port, and its ports' speeds.
struct FabricState
{
    std::map<std::string, uint32_t> baseIds;
    std::map<std::string, int32_t> routes;
    std::map<std::string, uint32_t> speeds;
    friend bool operator==(const FabricState&, const FabricState&) = default;
};

void PrintTo(const FabricState& state, std::ostream* out)
{
    for (const auto* part : {&state.baseIds, &state.speeds})
        for (const auto& [key, value] : *part)
            *out << key << "=" << std::hex << value << " ";
    for (const auto& [key, value] : state.routes)
        *out << key << "=" << value << " ";
}

FabricState Capture(CSimFabric& f, const std::vector<uint16_t>& ids)
{
    FabricState state;
    for (uint32_t i = 0; i < f.NumPEs(); ++i)
    {
        CSimPE& pe = f.PE(i);
        const std::string name = std::to_string(i);
        state.baseIds[name] = pe.BaseID(false);
        if (!pe.IsSwitch())
            continue;
        for (uint32_t port = 0; port < pe.NumPorts(); ++port)
        {
            state.speeds[name + ":" + std::to_string(port)] = pe.PortSpeedMHz(port);
            for (uint16_t id : ids)
                state.routes[name + ":" + std::to_string(port) + ">" + std::to_string(id)] =
                    pe.RoutePort(id, false, port);
        }
    }
    return state;
}

class Replay : public FabricFixture
{
protected:
    void Discover()
    {
        CDiscovery engine{*CRioHal::GetInstance()};
        DiscoveryOptions options;
        options.Enumerate = options.NoLocks = true;
        ASSERT_EQ(engine.StandardDiscovery(false, options, model, nullptr), 0) << prompt.LastText();
        // The map's routes, as routing-table generation makes them for a single switch, downloaded: the
        // same in the table of every input port.
        for (const auto& sw : model.ActivePEs)
        {
            if (!sw->IsSwitch())
                continue;
            ASSERT_TRUE(sw->HasPerPortRoutingTables);
            CRoutingTable& table = *sw->GetOrCreateRoutingTable(0);
            for (const auto& c : model.ActiveConnections)
            {
                const bool first = c->PE1 == sw->GetID();
                const CPEPrimitive* far = model.ActivePEs.FindByID(first ? c->PE2 : c->PE1);
                if ((first || c->PE2 == sw->GetID()) && far && far->UsesDestID)
                    table.SetRoute(far->ShortDestID, uint8_t(first ? c->PE1Port : c->PE2Port), 3, 0, false);
            }
            for (int port = 1; port < sw->NumLocalPorts; ++port)
                *sw->GetOrCreateRoutingTable(port) = table;
            for (int port = 0; port < sw->NumLocalPorts; ++port)
                ASSERT_EQ(Hal().PutRoutingTable(sw->VendorID, sw->DeviceID, 0, 0xFF, 0, uint8_t(port), table,
                                                false),
                          0);
        }
    }
    std::vector<uint16_t> MapIds() const
    {
        std::vector<uint16_t> ids;
        for (const auto& pe : model.ActivePEs)
            if (pe->UsesDestID)
                ids.push_back(pe->ShortDestID);
        return ids;
    }
    std::string Script(CNetInitScriptGenDlgLogic& logic)
    {
        logic.SetParameters(CNetInitScriptGenDlgLogic::kScript, nullptr, &model.ActivePEs,
                            &model.ActiveConnections);
        logic.Start();
        for (size_t i = 0; i < logic.Items().size(); ++i)
            if (logic.Items()[i].kind == CScriptTreeItem::kRegisterRoot)
                logic.SetChecked(int32_t(i), false);
        const CPEPrimitive* host = model.ActivePEs.GetConnectedHost();
        EXPECT_NE(host, nullptr);
        EXPECT_TRUE(logic.Generate(std::to_string(host ? host->GetID() + 1 : 0)));
        EXPECT_EQ(logic.Errors(), "");
        return logic.Script();
    }

    CNetworkModel model;
    NoLibraries libraries;
};
} // namespace

TEST_F(Replay, TheScriptBringsAFreshFabricToTheMap)
{
    Serve(ReadSample("host-switch-endpoints.fab"));
    Discover();
    const std::vector<uint16_t> ids = MapIds();
    ASSERT_GE(ids.size(), 4u);
    const FabricState discovered = Fabric([&](CSimFabric& f) { return Capture(f, ids); });
    CNetInitScriptGenDlgLogic logic(libraries);
    const std::string script = Script(logic);
    ASSERT_NE(script.find("SPEED"), std::string::npos);

    Serve(ReadSample("host-switch-endpoints.fab")); // power-on again
    ASSERT_NE(Fabric([&](CSimFabric& f) { return Capture(f, ids); }), discovered);
    std::vector<CScriptCommand> commands;
    int32_t badLine = 0;
    ASSERT_TRUE(CScriptReplay::Parse(script, commands, badLine)) << badLine;
    ASSERT_EQ(CScriptReplay(Hal()).Run(commands), 0) << script;
    EXPECT_EQ(Fabric([&](CSimFabric& f) { return Capture(f, ids); }), discovered) << script;
}

TEST(ScriptLines, Syntax)
{
    const struct
    {
        const char* line;
        bool parses;
        bool skip;
        uint32_t op;
    } kCases[] = {
        {"NOP anything", true, true, 0},
        {"nop", true, true, 0},
        {"# Set destination ID", false, false, 0},
        {"", false, false, 0},
        {"maintw vendor:38h device:374h dest:FFh hop:1h offset:6Ch value:10", true, false,
         CScriptCommand::kMaintW},
        {"MAINTW Vendor:38h Device:374h Dest:FFh Hop:1h Offset: 6Ch Value: 10", true, false,
         CScriptCommand::kMaintW},
        {"MAINTW Vendor:38h Device:374h Dest:FFh Hop:1h Offset:6Ch", false, false, 0},
        {"MAINTW Vendor:38h Device:374h Dest:FFh Hop:100h Offset:6Ch Value:1", false, false, 0},
        {"MAINTW Vendor:38h Device:374h Dest:FFh Hop:1h Offset:6Qh Value:1", false, false, 0},
        {"SETDEST Vendor:38h Dest:FFh Device:374h Hop:1h ShortID:1 LongID:1", false, false, 0},
        {"FROB Vendor:38h Device:374h Dest:FFh Hop:1h whatever", true, true, 0},
        {"FROB Vendor:38h Device:374h", false, false, 0},
        {"ROUTE Vendor:38h Device:374h Dest:2h Hop:0h Table:FFh Target:7h Port:3h Type:3h Special:0h", true,
         false, CScriptCommand::kRoute},
    };
    for (const auto& c : kCases)
    {
        CScriptCommand command;
        bool skip = false;
        EXPECT_EQ(ParseScriptLine(c.line, command, skip), c.parses) << c.line;
        EXPECT_EQ(skip, c.skip) << c.line;
        if (c.parses && !c.skip)
            EXPECT_EQ(command.op, c.op) << c.line;
    }
    CScriptCommand route;
    bool skip = false;
    ASSERT_TRUE(ParseScriptLine(kCases[12].line, route, skip));
    EXPECT_EQ(std::make_tuple(route.vendorId, route.deviceId, route.destId, route.hopCount, route.table,
                              route.target, route.port, route.routeType, route.special),
              std::make_tuple(uint16_t(0x38), uint16_t(0x374), 2u, uint8_t(0), uint8_t(0xFF), uint16_t(7),
                              uint8_t(3), 3u, 0u));
}
