#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// A probe server that gets its answer wrong on purpose: the tests' hostile peer for the first
// exchange of a connection. It listens on 127.0.0.1 (a free port), serves one TCP client, answers
// good server-information records to the requests before the hostile one, and then sends the reply it
// was told to send, in pieces at a pace if asked. Everything it does ends by its time limit.
class CSimHostileServer
{
public:
    struct Reply
    {
        uint32_t type = 10;             // the reply's message type
        uint32_t announced = 136;       // the body length its header claims
        std::vector<uint8_t> body = {}; // the first body bytes it sends (a good record when empty)
        uint32_t sentBytes = 0;         // body bytes sent in all: body, then zeros (0: body alone)
        uint32_t pieceBytes = 0;        // 0: the whole reply at once; else pieces of this many bytes
        uint32_t pieceIntervalMs = 0;   // pause before each piece after the first
        uint32_t hostileRequest = 0;    // which request (0 the first) gets this reply
        uint32_t limitMs = 5000;        // the server stops after this long, whatever it is doing
    };

    // A server-information record of a server new enough to be asked for its capabilities.
    static std::vector<uint8_t> GoodInfoRecord();
    // The good answer to a request of requestType (server information or capabilities), as a frame.
    static std::vector<uint8_t> GoodReply(uint32_t requestType);

    explicit CSimHostileServer(Reply reply);
    ~CSimHostileServer();
    CSimHostileServer(const CSimHostileServer&) = delete;
    CSimHostileServer& operator=(const CSimHostileServer&) = delete;

    bool Start(std::string& error);
    uint16_t Port() const { return m_port; }
    // Whether the client closed the link before the server stopped sending or reached its limit.
    bool ClientHungUp() const { return m_hungUp; }

private:
    void Serve();
    bool SendReply(int client);
    bool Pause(uint32_t ms) const;

    Reply m_reply;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_hungUp{false};
    std::thread m_thread;
    std::chrono::steady_clock::time_point m_end;
};
