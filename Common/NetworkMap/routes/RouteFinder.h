#pragma once

#include "PtrVector.h"
#include "RouteHop.h"

#include <string>

class CConnectionList;
class CNetworkModel;

// A path through the map: the hops from one PE to another, in order.
class CRouteFinder
{
public:
    // Result codes of BuildFromSelection.
    static constexpr int kPathComplete = 0;
    static constexpr int kTooFewPEs = 1;
    static constexpr int kPENodeExpected = 2;
    static constexpr int kNoConnection = 4;
    static constexpr int kConnectionAmbiguous = 5;
    static constexpr int kWrongObject = 7;

    void AddHop(std::unique_ptr<CRouteHop> hop) { m_hops.Add(std::move(hop)); }
    void AddHop(const CRouteHop& hop) { m_hops.Add(std::make_unique<CRouteHop>(hop)); }
    void RemoveAll() { m_hops.RemoveAll(); }
    void RemoveLastHop() { m_hops.RemoveAt(m_hops.GetCount() - 1); }
    // The maintenance hop count that reaches the last PE from the first: hops - 1; -1 when empty.
    int GetHopCount() const { return m_hops.GetCount() - 1; }
    int GetNumHops() const { return m_hops.GetCount(); }
    // Clamped to the route; null when it is empty.
    CRouteHop* GetHop(int index) const;
    CRouteHop* GetFirstHop(int& pos) const { return m_hops.GetFirst(pos); }
    CRouteHop* GetNext(int& pos) const { return m_hops.GetNext(pos); }
    // Appends a line "PE %d Port %d -> PE %d Port %d\n" per hop.
    void Format(std::string& out) const;
    // The formatted route to the debug log, and first to a message box when showBox.
    void Dump(bool showBox) const;

    // Replaces the hops by a shortest path over the live connections: fewest hops, and among equally
    // short paths the one whose connections come first in list order, hop by hop. skipConnection (a list
    // index, or -1) is never taken from the start. No path, or fromNode equal to toNode, leaves the
    // route empty. Always true.
    bool FindRoute(const CConnectionList* conns, int fromNode, int toNode, int skipConnection = -1,
                   bool continueSearch = false);
    // Appends the path the user selected on the map (PE, optional connection, PE, ...); a result code.
    int BuildFromSelection(CNetworkModel* net, bool selectionOrder);
    void Reverse();
    // Appends the part of other that follows this route's last PE; false on an empty route.
    bool AppendFrom(const CRouteFinder& other);

private:
    CPtrVector<CRouteHop> m_hops;
};
