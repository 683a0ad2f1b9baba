#pragma once

#include "ProbeConnection.h"

#include <memory>
#include <string>

class CSimProbeServer;

// The simulated probe of a benchmark run: a settings folder of the run's own (the walks change
// settings), the server on loopback and the target-access object connected to it over TCP. The
// destructor undoes it all.
class CBenchProbe
{
public:
    CBenchProbe();
    ~CBenchProbe();
    CBenchProbe(const CBenchProbe&) = delete;
    CBenchProbe& operator=(const CBenchProbe&) = delete;

    // Makes the settings folder, starts the server and connects; says why on the error stream when
    // it cannot.
    bool Start();
    CSimProbeServer& Server() { return *m_server; }

private:
    bool StartServer(std::string& error);

    std::string m_config;
    std::unique_ptr<CSimProbeServer> m_server;
    CProbeConnection m_connection;
};
