#pragma once

#include <cstdint>
#include <functional>

class CNetworkModel;
class CPEPrimitive;
class CRouteFinder;

// Route creation from the selection on the active map: PE, optional connection, PE, ... The entries go
// into the model's tables of the switches on the path, marked modified; the caller downloads them.
class CRouteCreation
{
public:
    enum Kind : int32_t
    {
        kForward = 1,
        kReverse = 2,
        kBidirectional = kForward | kReverse
    };

    explicit CRouteCreation(CNetworkModel& model) : m_model(model) {}

    // The destination IDs of two end PEs of which one has secondary IDs: false cancels. Unset, the routes
    // target the PEs' base IDs.
    std::function<bool(const CPEPrimitive& source, const CPEPrimitive& target, uint16_t& sourceID,
                       uint16_t& targetID)>
        ChooseDestIDs;
    // Every switch's node in the network browser shows what changed.
    std::function<void(const CPEPrimitive&)> RefreshPE;
    // Runs the download of every table when the user asks for it.
    std::function<void()> DownloadAll;

    // The whole command: checks the selection, writes the entries, reports; connected adds the download
    // question. Returns the kinds of route created.
    int32_t Create(int32_t kind, bool connected);

    // The entries of one path toward destID: each switch passed gets, in the table of the port the path
    // enters it by, a port route out of the port the path leaves it by. Returns the entries written.
    int WriteEntries(const CRouteFinder& route, uint16_t destID);

private:
    bool CheckSelection() const;
    bool BuildRoute(CRouteFinder& route) const;
    void Report(int32_t kind, int32_t created, bool connected);

    CNetworkModel& m_model;
};
