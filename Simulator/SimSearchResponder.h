#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

class CSimProbe;

// The simulated probe's answer to the probe search: it listens for the identification request on the
// search port and sends one answer datagram to the search-reply port of the requester's address, naming
// the host the probe serves (from the fabric when one is loaded). Its own socket and thread, so a server
// can answer the search or not.
class CSimSearchResponder
{
public:
    explicit CSimSearchResponder(CSimProbe& probe);
    ~CSimSearchResponder();
    CSimSearchResponder(const CSimSearchResponder&) = delete;
    CSimSearchResponder& operator=(const CSimSearchResponder&) = delete;

    // Binds the configured search port on the probe's address; false with a reason when it cannot.
    bool Start(std::string& error);
    void Stop();
    uint16_t Port() const { return m_port; }

    // The answer to one request datagram, or nothing when it is not an identification request.
    static std::vector<uint8_t> Answer(CSimProbe& probe, const std::vector<uint8_t>& request);

private:
    void Run();

    CSimProbe& m_probe;
    int m_socket = -1;
    int m_wake = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
