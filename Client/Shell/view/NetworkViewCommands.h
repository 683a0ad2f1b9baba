#pragma once

#include "ViewContext.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDefaultPortDlgLogic;
class CNetworkModel;
class CPEPrimitive;
class CViewHost;

// The network view's commands that act on the fabric or on the map as a whole: routing-table transfers
// and generation, routes from the selection, Set Default Port, Load Registers, the map's size, the
// selected items' texts and the reference manual. Each acts on the context of the last context menu
// (see CChildViewLogic); the view's widget only binds them to its command table.
class CNetworkViewCommands
{
public:
    CNetworkViewCommands(CViewHost& host, const ViewContext& context);

    // Refreshes a PE's node in the network browser; the Set Default Port dialog.
    std::function<void(const CPEPrimitive&)> RefreshPE;
    std::function<bool(CDefaultPortDlgLogic&)> RunDefaultPortDialog;
    // The destination-ID ambiguity dialog of a route between PEs with secondary IDs.
    std::function<bool(const CPEPrimitive& source, const CPEPrimitive& target, uint16_t& sourceID,
                       uint16_t& targetID)>
        ChooseDestIDs;

    // Enable rules.
    bool IsConnected() const;
    // The context's PE when it is a switch of the active map shown.
    CPEPrimitive* ContextSwitch() const;
    bool CanTransferTables() const { return ContextSwitch() != nullptr; }
    bool CanGenerateTables() const;
    bool ActiveMapShown() const;
    bool CanLoadRegisters() const;
    // The context PE unless it is a Null PE: what the PE information dialog shows.
    CPEPrimitive* InfoPE() const { return CanLoadRegisters() ? ContextPE() : nullptr; }

    void UploadTables();
    void DownloadTables();
    void GenerateTables();
    void UploadAllTables();
    void DownloadAllTables();
    void GenerateAllTables();
    void CreateRoute(int32_t kind);
    void SetDefaultPort();
    void LoadRegisters();

    // The size the current view's nodes need: their right and bottom edges plus 100, at least 200 by 200,
    // at most 12000 each way; Null PEs count only while they are shown.
    struct MapSize
    {
        int32_t Width = 0;
        int32_t Height = 0;
        bool operator==(const MapSize&) const = default;
    };
    MapSize ContentSize(bool hideNulls) const;
    void Autosize(bool hideNulls);
    // The Map Size dialog's answer: false (nothing changed) outside 400..12000 by 100..12000.
    bool ApplyMapSize(int32_t width, int32_t height, bool makeDefault);

    // Show Selected Item Info: one text per selected item.
    std::vector<std::string> SelectedItemInfo() const;
    // The manual registered for the context PE's device (section DocList), or the message to show.
    bool FindReferenceManual(std::string& path, std::string& message) const;
    // Opens that manual with the desktop's viewer; a failure is shown.
    void OpenReferenceManual() const;
    // The context connection's edge becomes straight (not a loopback's).
    bool CanStraightenLink() const;
    void StraightenLink();
    // A bend point at the context point, in the segment of the context edge nearest to it.
    void InsertBendPoint();

private:
    CNetworkModel& Model() const;
    CPEPrimitive* ContextPE() const;

    CViewHost& m_host;
    const ViewContext& m_context;
};
