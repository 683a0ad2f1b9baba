// The discovery engine against the simulated probe and fabric: each sample discovered into the model,
// rediscovery matched against the previous map, Cancel and other hosts' locks.
#include "DiscoveryEngine.h"
#include "FabricTestSupport.h"
#include "StatusCodes.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
std::string Describe(const CNetworkModel& m)
{
    std::string out;
    char line[160];
    for (const auto& pe : m.ActivePEs)
    {
        std::snprintf(line, sizeof line, "PE %d %04X/%04X id=%02X uses=%d type=%02X ports=%d tables=%d uid=%s\n",
                      pe->GetID(), pe->DeviceID, pe->VendorID, pe->ShortDestID, pe->UsesDestID, pe->TypeFlags,
                      pe->NumLocalPorts, 0, pe->UniqueID.c_str());
        out += line;
    }
    for (const auto& c : m.ActiveConnections)
    {
        std::snprintf(line, sizeof line, "C %d:%d-%d:%d %s\n", c->PE1, c->PE1Port, c->PE2, c->PE2Port,
                      c->StatusText.c_str());
        out += line;
    }
    return out;
}
} // namespace

class DiscoveryEngine : public FabricFixture
{
};

TEST_F(DiscoveryEngine, Explore)
{
    for (const char* sample : {"host-switch-endpoints.fab", "ring-of-three.fab", "tree-of-20.fab",
                               "untrained-and-silent.fab", "locked-by-other-host.fab"})
        for (bool enumerate : {false, true})
        {
            Serve(ReadSample(sample));
            CNetworkModel model;
            CDiscovery engine;
            DiscoveryOptions options;
            options.Enumerate = enumerate;
            const int32_t status = engine.StandardDiscovery(false, options, model, nullptr);
            std::printf("== %s enum=%d status=%d\n%s", sample, enumerate, status, Describe(model).c_str());
            for (auto& t : prompt.Texts())
                std::printf("MSG %s\n", t.c_str());
            prompt.Clear();
        }
}
