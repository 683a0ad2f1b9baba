#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CNetworkModel;
class CPEPrimitive;
class CRioHal;
class CWorkingDlg;

// Reads the routing tables of the active map's switches from the target and writes them back, one switch
// or all, inside the progress window. Questions go through the remembered-answer box; failures are shown
// and end the transfer, and tables already transferred stay transferred.
class CRoutingTableTransfer
{
public:
    static constexpr const char* kSkipUploadKey = "SkipUploadFromUnusedPorts";
    static constexpr const char* kSkipDownloadKey = "SkipDownloadToUnusedPorts";

    CRoutingTableTransfer(CRioHal& hal, CNetworkModel& model) : m_hal(hal), m_model(model) {}

    // The PE's node in the network browser shows what changed.
    std::function<void(const CPEPrimitive&)> RefreshPE;

    // One switch. working is the window of a caller that transfers several switches (null: the transfer
    // opens its own); skip is the caller's answer to the skip question (-1: ask it). False on a failure.
    bool Upload(CPEPrimitive& pe, CWorkingDlg* working = nullptr, int skip = -1);
    bool Download(CPEPrimitive& pe, CWorkingDlg* working = nullptr, int skip = -1);
    // Every switch of the active map in list order; stops at a failure or at Cancel.
    bool UploadAll();
    bool DownloadAll();

    static bool AskSkip(bool upload);

private:
    bool TransferAll(bool upload);
    bool Transfer(CPEPrimitive& pe, CWorkingDlg* working, int skip, bool upload);
    bool UploadTables(CPEPrimitive& pe, uint32_t destId, uint8_t hops, bool skip, CWorkingDlg& working);
    bool DownloadTables(CPEPrimitive& pe, uint32_t destId, uint8_t hops, bool skip, CWorkingDlg& working);
    // Whether the port's link partner is a PE of one of the types; false for a port without a link.
    bool PartnerIs(const CPEPrimitive& pe, int port, uint32_t types) const;
    // The slots a download would fill with an empty table although the user never held one there are
    // written only when the user agrees: an empty table can cut the path the tool reaches the fabric by.
    bool ConfirmEmptyTables(const CPEPrimitive& pe, int missing) const;
    void ReadDefaultPort(CPEPrimitive& pe, uint32_t destId, uint8_t hops);

    CRioHal& m_hal;
    CNetworkModel& m_model;
};
