#pragma once

#include "ConnectionKind.h"
#include "FabricMaintTarget.h"
#include "FabricParser.h"
#include "ProbeConnection.h"
#include "RioHal.h"
#include "SimProbeServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The simulated probe on loopback serving a fabric, with the target-access object connected to it over TCP.
class CServedFabric
{
public:
    ~CServedFabric() { Stop(); }

    // Serves the fabric text describes, from its reset state, in place of any served before.
    ::testing::AssertionResult Serve(const std::string& text)
    {
        Stop();
        auto fabric = std::make_shared<CSimFabric>();
        std::string error;
        if (!CFabricParser::Parse(text, *fabric, error))
            return ::testing::AssertionFailure() << error;
        m_server = std::make_unique<CSimProbeServer>(ProbeSimConfig{});
        if (!m_server->Start(error))
            return ::testing::AssertionFailure() << error;
        m_target = std::make_shared<CFabricMaintTarget>(fabric);
        m_server->Probe().SetTarget(m_target);
        m_connection.SetLinkSettings(m_server->LinkSettings());
        if (!m_connection.Connect(CONN_TCP, m_server->Address()))
            return ::testing::AssertionFailure() << "cannot connect to the simulated probe";
        Hal().SetConnection(&m_connection);
        // The simulated probe answers every request at once (one nobody answers with its RapidIO error):
        // the bound only matters on a loaded machine, where 400 ms was seen to run out.
        Hal().SetReplyTimeoutMs(3000);
        return ::testing::AssertionSuccess();
    }

    // Takes the target-access object off the link and stops the probe.
    void Stop()
    {
        Hal().SetConnection(nullptr);
        m_connection.Disconnect();
        m_server.reset();
    }

    const std::shared_ptr<CFabricMaintTarget>& Target() const { return m_target; }
    ProbeLinkSettings LinkSettings() const { return m_server->LinkSettings(); }

private:
    static CRioHal& Hal() { return *CRioHal::GetInstance(); }

    std::unique_ptr<CSimProbeServer> m_server;
    CProbeConnection m_connection;
    std::shared_ptr<CFabricMaintTarget> m_target;
};
