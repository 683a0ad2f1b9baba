#include "BenchProbe.h"

#include "RioHal.h"
#include "SettingsStore.h"
#include "SimProbeServer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

CBenchProbe::CBenchProbe() = default;

CBenchProbe::~CBenchProbe()
{
    CRioHal::GetInstance()->SetConnection(nullptr);
    m_connection.Disconnect();
    if (m_server)
        m_server->Stop();
    if (!m_config.empty())
        std::filesystem::remove_all(m_config);
}

bool CBenchProbe::Start()
{
    std::string error;
    if (StartServer(error))
        return true;
    std::fprintf(stderr, "no simulated probe: %s\n", error.c_str());
    return false;
}

bool CBenchProbe::StartServer(std::string& error)
{
    std::string config = (std::filesystem::temp_directory_path() / "tarnwick-bench-XXXXXX").string();
    if (mkdtemp(config.data()) == nullptr)
    {
        error = "no settings folder";
        return false;
    }
    m_config = config;
    setenv("TARNWICK_CONFIG_HOME", m_config.c_str(), 1);
    ResetSettingsStore();
    m_server = std::make_unique<CSimProbeServer>(ProbeSimConfig{});
    if (!m_server->Start(error) || !m_server->ConnectClient(m_connection, CONN_TCP))
        return false;
    CRioHal::GetInstance()->SetConnection(&m_connection);
    return true;
}
