/*
 * Finds a route with the fewest hops by walking the connections depth first, and supplies random
 * graphs and a hop comparison for checking another search against it. Find resets the shared path,
 * best route and depth, then Search extends the path hop by hop and copies it whenever it reaches
 * the target by a shorter way. An empty result means that there is no route or that both ends are
 * the same PE.
 */
#pragma once

#include "FrameworkTypes.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

// The exhaustive depth-first route search, step by step as the route search is specified; the tests
// hold the linear search to its results. Exponential: small graphs only.
class CDfsOracle
{
public:
    explicit CDfsOracle(const std::vector<RioConnection>& conns) : m_conns(conns) {}

    std::vector<RouteHop> Find(uint32_t from, uint32_t to, int32_t skip)
    {
        m_current.clear();
        m_best.clear();
        m_level = 0;
        Search(from, to, skip);
        return m_best;
    }

private:
    bool OnPath(uint32_t pe) const
    {
        return std::any_of(m_current.begin(), m_current.end(),
                           [pe](const RouteHop& h) { return h.ulFarPE == pe || h.ulNearPE == pe; });
    }

    void Search(uint32_t from, uint32_t to, int32_t skip)
    {
        ++m_level;
        std::vector<uint32_t> tried;
        for (uint32_t i = 0; from != to && i < m_conns.size(); ++i)
        {
            const RioConnection& c = m_conns[i];
            if (static_cast<int32_t>(i) == skip || (c.ulPEA != from && c.ulPEB != from))
                continue;
            const bool atA = c.ulPEA == from;
            const uint32_t neighbour = atA ? c.ulPEB : c.ulPEA;
            if (OnPath(neighbour) || std::count(tried.begin(), tried.end(), neighbour))
                continue;
            // Of parallel links to one neighbour, only the first in list order that is not skipped
            // is followed.
            tried.push_back(neighbour);
            // The neighbour's port comes first: crossing a link from PE 3 port 1 to PE 4 port 2
            // pushes {2, 1, 4, 3}.
            m_current.push_back({atA ? c.ulPortB : c.ulPortA, atA ? c.ulPortA : c.ulPortB, neighbour, from});
            if (neighbour == to)
            {
                // Strictly shorter, so among routes of equal length the first one found stays.
                if (m_best.empty() || m_current.size() < m_best.size())
                    m_best = m_current;
            }
            else if (m_best.empty() || static_cast<size_t>(m_level) < m_best.size())
                Search(neighbour, to, static_cast<int32_t>(i));
            m_current.pop_back();
        }
        --m_level;
    }

    // Held by reference, so the list must outlive the oracle.
    const std::vector<RioConnection>& m_conns;
    std::vector<RouteHop> m_current;
    std::vector<RouteHop> m_best;
    int m_level = 0;
};

// A small random graph: parallel links and loopbacks included, some nodes left unconnected.
inline std::vector<RioConnection> RandomConnections(std::mt19937& rng, uint32_t nodes, uint32_t maxConns)
{
    // nodes must be at least 1, because nodes - 1 wraps at 0; count can draw 0, which gives an
    // empty graph.
    std::uniform_int_distribution<uint32_t> node(0, nodes - 1), port(0, 7), count(0, maxConns);
    std::vector<RioConnection> conns(count(rng));
    for (RioConnection& c : conns)
    {
        c = RioConnection{};
        c.ulUsed = 1;
        c.ulPEA = node(rng);
        c.ulPEB = node(rng);
        c.ulPortA = port(rng);
        c.ulPortB = port(rng);
    }
    return conns;
}

inline bool SameHops(const RouteHop* a, uint32_t n, const std::vector<RouteHop>& b)
{
    if (n != b.size())
        return false;
    for (uint32_t i = 0; i < n; ++i)
        if (a[i].ulInPort != b[i].ulInPort || a[i].ulOutPort != b[i].ulOutPort ||
            a[i].ulFarPE != b[i].ulFarPE || a[i].ulNearPE != b[i].ulNearPE)
            return false;
    return true;
}
