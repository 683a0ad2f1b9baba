#pragma once

#include "ProbeConnection.h"
#include "ProbeLinkSettings.h"

#include <cstdint>

class CTargetList;

// The Ethernet page's search for probes: one identification request broadcast to the search port, then
// the answers collected on the search-reply port into the target list until none has come for the
// reply wait. The search runs in steps, so that a window can keep painting between them; every step
// is bounded, and so is the whole search, in time and in datagrams, however many arrive.
class CProbeSearch
{
public:
    struct Limits
    {
        uint32_t replyWaitMs = 3000;  // the search ends when no answer came for this long
        uint32_t totalMs = 30000;     // and in any case after this long
        uint32_t maxDatagrams = 1024; // or after this many datagrams, answers or not
    };

    static constexpr const char* kSearchingCaption = "Searching for target endpoints...";
    static constexpr const char* kIdleCaption = "Connect to Target";

    explicit CProbeSearch(CTargetList& list, const Limits& limits);
    explicit CProbeSearch(CTargetList& list) : CProbeSearch(list, Limits{}) {}
    ~CProbeSearch();
    CProbeSearch(const CProbeSearch&) = delete;
    CProbeSearch& operator=(const CProbeSearch&) = delete;

    // Empties the list, opens the sender and the receiver and broadcasts the request; false (with
    // both closed, the connection object having said why) when that cannot be done.
    bool Start(const ProbeLinkSettings& settings);
    // Takes the datagrams that arrive within waitMs (0: only those already there); false once the
    // search is over, when both links are closed.
    bool Step(uint32_t waitMs);
    // Start, then steps until the search is over.
    void Run(const ProbeLinkSettings& settings);
    // Ends the search now.
    void Stop();

    bool IsRunning() const { return m_running; }
    // Datagrams taken, answers or not.
    uint32_t Datagrams() const { return m_datagrams; }
    // Datagrams that were not a well-formed answer; they are skipped and the search goes on.
    uint32_t IgnoredDatagrams() const { return m_ignored; }

private:
    bool TakeOne(uint32_t waitMs);
    void Accept(const uint8_t* datagram, uint32_t count, uint32_t sender);
    bool OutOfTime(uint64_t now) const;

    CTargetList& m_list;
    Limits m_limits;
    CProbeConnection m_sender;
    CProbeConnection m_receiver;
    bool m_running = false;
    uint64_t m_startMs = 0;
    uint64_t m_lastAnswerMs = 0;
    uint32_t m_datagrams = 0;
    uint32_t m_ignored = 0;
};
