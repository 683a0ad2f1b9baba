#pragma once

#include "ProbeCodec.h"
#include "ProbeSimConfig.h"
#include "SimFrameCollector.h"
#include "SimProbe.h"
#include "TwkMsgParser.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Serves the simulated probe over a pseudo-terminal, the stand-in for a serial line: the client opens
// DevicePath() as its port. Every reply goes out as one frame whose header gives the length of what
// follows, as the client's framer needs.
class CSimProbeSerial
{
public:
    explicit CSimProbeSerial(const ProbeSimConfig& config);
    ~CSimProbeSerial();
    CSimProbeSerial(const CSimProbeSerial&) = delete;
    CSimProbeSerial& operator=(const CSimProbeSerial&) = delete;

    bool Start(std::string& error);
    void Stop();

    const std::string& DevicePath() const { return m_path; }
    CSimProbe& Probe() { return m_probe; }

private:
    struct Pending
    {
        std::chrono::steady_clock::time_point due;
        std::vector<uint8_t> frame;
    };

    void Run();
    void ReadRequests();
    void Queue(const SimReply& reply);
    void SendDue();
    int NextTimeoutMs() const;

    CSimProbe m_probe;
    int m_master = -1;
    int m_slave = -1; // held open so the line never hangs up between clients
    int m_wake = -1;
    std::string m_path;
    // No request is longer than this; a longer announced body is not buffered for.
    CTwkMsgParser m_parser{PROBE_MAX_REQUEST_BODY};
    CSimFrameCollector m_collector;
    std::vector<Pending> m_pending;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
