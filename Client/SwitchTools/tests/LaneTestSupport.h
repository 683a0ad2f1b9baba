#pragma once

#include "CpsGen2Lanes.h"
#include "CpsLaneTarget.h"
#include "DiscoveryEngine.h"
#include "FabricTestSupport.h"
#include "RioHal.h"
#include "SimCpsSwitch.h"

#include <string>

// A probe host on a CPS1848 (port 0) with endpoints on ports 1, 5 and 9, served on loopback; the switch is
// reached at hop count 0.
class LaneFixture : public FabricFixture
{
protected:
    static constexpr uint32_t kPort = 1; // lanes 4-7 under quad configuration 0
    static constexpr uint32_t kLane = 4;
    CNetworkModel model;
    bool connected = true;

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Serve(ReadSample("host-switch-endpoints.fab"))); }

    CCpsLaneTarget Target() const { return CCpsLaneTarget(Hal(), 0x0038, 0x0374, 0xFF, 0); }
    uint32_t Switch()
    {
        return Fabric([](CSimFabric& f) { return *f.FindPE("sw"); });
    }
    template <typename Fn>
    auto Lanes(Fn fn)
    {
        const uint32_t sw = Switch();
        return Fabric([&](CSimFabric& f)
                      { return fn(*static_cast<CSimCpsSwitch*>(f.PE(sw).Family())->Lanes(), f.PE(sw)); });
    }
    DfeTaps Loaded(uint32_t lane = kLane)
    {
        return Lanes([&](CSimCpsGen2Lanes& l, CSimPE&) { return l.LoadedTaps(lane); });
    }
    uint32_t Register(uint32_t offset)
    {
        uint32_t value = 0;
        EXPECT_EQ(Target().Read(offset, value), 0);
        return value;
    }
    // Discovers the served fabric into the model, as the windows find it.
    void Discover() { DiscoverServed(model); }
    int32_t SwitchID() const
    {
        for (const auto& pe : model.ActivePEs)
            if (pe->IsSwitch())
                return pe->GetID();
        return -1;
    }
    void SetLink(uint32_t port, bool trained)
    {
        const uint32_t sw = Switch();
        Fabric(
            [&](CSimFabric& f)
            {
                f.SetLinkTrained(sw, port, trained);
                return 0;
            });
    }
};
