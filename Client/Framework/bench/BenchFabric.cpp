#include "BenchFabric.h"

#include "FabricMaintTarget.h"
#include "FabricParser.h"
#include "FrameworkState.h"
#include "HalFamilies.h"
#include "PlatformCallbacks.h"
#include "SettingsStore.h"
#include "SimProbeServer.h"

#include <memory>

std::string TreeFabricText(uint32_t switches, uint32_t ports, uint32_t children, uint32_t endpoints,
                           const std::vector<std::string>& families, const std::string& extra)
{
    std::string text = "pe host device=0x80AB vendor=0x0038 ports=1 host" + extra + "\n";
    std::string links = "link host:0 s1:0\n";
    for (uint32_t k = 1; k <= switches; ++k)
    {
        const std::string sw = "s" + std::to_string(k);
        text += "pe " + sw + " " + families[k % families.size()] + " ports=" + std::to_string(ports) +
                " switch" + extra + "\n";
        for (uint32_t i = 1; i <= children; ++i)
            if (const uint32_t child = children * (k - 1) + 1 + i; child <= switches)
                links += "link " + sw + ":" + std::to_string(i) + " s" + std::to_string(child) + ":0\n";
        for (uint32_t e = 0; e < endpoints; ++e)
        {
            const std::string name = "e" + std::to_string(k) + "_" + std::to_string(e);
            text += "pe " + name + " device=0x0001 vendor=0x006A" + extra + "\n";
            links += "link " + sw + ":" + std::to_string(children + 1 + e) + " " + name + ":0\n";
        }
    }
    return text + links;
}

CBenchFabric::CBenchFabric(CSimProbeServer& server, const std::string& text, bool largeIds) : m_server(server)
{
    std::string error;
    CFabricParser::Parse(text, m_fabric, error);
    m_fabric.SetTraceLimit(0);
    // The target-access object marks requests large by the destination-ID size setting.
    SetDefaultDestIDSize(largeIds ? 16 : 8);
    m_server.Probe().SetTarget(
        std::make_shared<CFabricMaintTarget>(std::shared_ptr<CSimFabric>(&m_fabric, [](CSimFabric*) {})));
    TWFM_ResetModuleState();
    TWFM_SetPlatform(&PlatformCallbackTable());
    RegisterDeviceFamilies(nullptr, nullptr);
}

CBenchFabric::~CBenchFabric()
{
    m_server.Probe().SetTarget(nullptr);
}
