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

    bool Start(std::string& error);
    CSimProbeServer& Server() { return *m_server; }

private:
    std::string m_config;
    std::unique_ptr<CSimProbeServer> m_server;
    CProbeConnection m_connection;
};
