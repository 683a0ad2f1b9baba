#pragma once

#include <cstdint>
#include <functional>

class CConnectionList;
class CMonitorView;
class CPEList;
class CPEPrimitive;
class CRioHal;
class CTickDivider;

// The PE a monitor watches and how to reach it: the map's lists, the frame's connected flag and the
// route from the connected host under the map's routing tables. Reads and writes go at priority 2.
class CMonitorTarget
{
public:
    enum Reach
    {
        kReached,
        kNoHost,  // no connected host PE in the map
        kNoRoute, // the map's tables lead nowhere near the target
    };

    explicit CMonitorTarget(CRioHal& hal) : m_hal(hal) {}

    void Set(CPEPrimitive* pe, const CPEList* pes, const CConnectionList* conns, const bool* connected);
    CPEPrimitive* PE() const { return m_pe; }
    const CPEList* PEs() const { return m_pes; }
    const CConnectionList* Connections() const { return m_conns; }
    bool Connected() const { return m_connected && *m_connected; }

    // Finds the host and the route; a later access uses the route found.
    Reach Locate();
    // Locate for a poll: without a host stop runs; without a route stop runs and the user is told that
    // monitoring needs the connection and synchronised tables.
    bool ReachOrStop(const std::function<void()>& stop);
    // A timed read (elapsed microseconds since reference and the new time stamp) of count words.
    int32_t TimedRead(uint32_t offset, uint32_t* words, uint32_t count, uint32_t stride, uint32_t reference,
                      uint32_t& elapsedUs, uint32_t& stamp);
    int32_t ReadWord(uint32_t offset, uint32_t& word);
    // count words in one untimed read.
    int32_t Read(uint32_t offset, uint32_t* words, uint32_t count, uint32_t stride);
    int32_t WriteWord(uint32_t offset, uint32_t word);

private:
    static constexpr uint32_t kPriority = 2;

    CRioHal& m_hal;
    CPEPrimitive* m_pe = nullptr;
    const CPEList* m_pes = nullptr;
    const CConnectionList* m_conns = nullptr;
    const bool* m_connected = nullptr;
    uint32_t m_destId = 0;
    uint32_t m_hopCount = 0;
};

// A counter monitor bound to a new target: its poll stopped, its tick count started again and its charts
// 0 to traces - 1 emptied. Returns the target's node ID, -1 for none.
int32_t BindCounterMonitor(CMonitorTarget& target, CMonitorView& view, CTickDivider& ticks, int traces,
                           CPEPrimitive* pe, const CPEList* pes, const CConnectionList* conns,
                           const bool* connected);
