// Discovery and enumeration of the sample fabrics through the target-access object and the simulated
// probe over TCP on loopback, the way the tool reaches a fabric.
#include "../../Link/tests/SimulatedProbeLink.h" // the target-access object connected to a simulated probe
#include "DiscoveryFixture.h"
#include "FabricMaintTarget.h"
#include "PlatformCallbacks.h"

#include <memory>

namespace
{

struct ProbeCase
{
    const char* file;
    uint32_t ulPEs;
    uint32_t ulConnections;
};

const ProbeCase kProbeCases[] = {
    {"host-switch-endpoints.fab", 19, 18}, {"ring-of-three.fab", 37, 37},      {"tree-of-20.fab", 142, 141},
    {"untrained-and-silent.fab", 9, 8},    {"locked-by-other-host.fab", 1, 0},
};
} // namespace

class DiscoveryOverProbe : public DiscoveryTest, public ::testing::WithParamInterface<ProbeCase>
{
protected:
    // Loads the sample and points the framework at the target-access object, connected over TCP.
    void Connect(const char* file)
    {
        LoadSample(file);
        ASSERT_TRUE(probe.Start(ProbeLink::Tcp));
        SimulatedProbeLink::AllowSlowReplies();
        probe.Probe().SetTarget(
            std::make_shared<CFabricMaintTarget>(std::shared_ptr<CSimFabric>(&fabric, [](CSimFabric*) {})));
        TWFM_SetPlatform(&PlatformCallbackTable());
    }

    SimulatedProbeLink probe;
};

// The same walk as through the fabric model directly: the container and the devices' state agree.
TEST_P(DiscoveryOverProbe, EnumeratesTheSample)
{
    const ProbeCase& c = GetParam();
    Connect(c.file);
    const std::vector<uint32_t> before = Tables();
    const bool locked = std::string(c.file).find("locked") != std::string::npos;
    EXPECT_EQ(Run(TWFM_DISC_ENUMERATE), locked ? -7 : 0) << log;
    EXPECT_EQ(net.ulNumPEs, c.ulPEs);
    EXPECT_EQ(net.ulNumConns, c.ulConnections);
    EXPECT_EQ(Tables(), before);
    for (uint32_t i = 1; i < fabric.NumPEs() && !locked; ++i)
    {
        CSimPE& pe = fabric.PE(i);
        EXPECT_EQ(pe.LockHolder(), 0xFFFF) << pe.Config().name;
        const RioPE* record = RecordOf(pe.Config().name.c_str());
        if (!pe.IsSwitch() && !pe.IsSilent() && pe.Port(0).bTrained)
        {
            EXPECT_EQ(pe.BaseID(false), record ? record->wDestID : 0u) << pe.Config().name;
        }
    }
    if (locked)
    {
        EXPECT_EQ(fabric.PE(1).LockHolder(), 0x20);
        EXPECT_NE(log.find("already locked with an ID of 32"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Tcp, DiscoveryOverProbe, ::testing::ValuesIn(kProbeCases),
                         [](const ::testing::TestParamInfo<ProbeCase>& info)
                         {
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
