#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CNetworkModel;
class CPEPrimitive;
class CRioHal;
class CRoutingTable;
struct SwitchAddress;

// The "Routing Table Editor" of one switch: its shared table or one table per input port, entries
// added, changed and deleted in the map, and tables read from and written to the device. Every change
// marks the table and the map modified, so that Close offers it for download and the map's save
// question keeps it.
class CRoutingTableEditorLogic
{
public:
    struct Row
    {
        std::string Type;
        std::string DestID;
        std::string Port;
    };

    // hal, model, pe and connected outlive the editor; pe may be null (an editor with nothing in it).
    CRoutingTableEditorLogic(CRioHal& hal, CNetworkModel& model, CPEPrimitive* pe, const bool& connected);

    // The table combo: "All Ports", or "Port %d" per port of a switch with per-port tables.
    std::vector<std::string> TableNames() const;
    bool CanChooseTable() const;
    void ChooseTable(int index);
    int TableIndex() const { return m_index; }
    // The chosen table; null while the switch holds none there.
    CRoutingTable* Table() const;
    std::vector<Row> Rows() const;
    // The edits' texts for an entry of the list.
    Row EditTexts(int row) const;

    // "Update Table": a port route from the two edits, range-checked against the ID size and the
    // switch's ports; false (with its message) when either is refused.
    bool Update(const std::string& destIDText, const std::string& portText);
    bool DeleteEntry(int row);
    void DeleteAll();
    // Transfers of the chosen table; false when the switch could not be reached or the transfer
    // failed (the message has been shown). A failed upload leaves the map's table as it was.
    bool Upload();
    bool Download();
    // "Close": true when the editor may close, after the download question when tables are modified.
    bool Close();

private:
    bool Address(SwitchAddress& to) const;
    int Slot() const;
    uint8_t Selector(int slot) const;
    bool DownloadSlot(const SwitchAddress& to, int slot);
    void MarkEdited(CRoutingTable& table);

    CRioHal& m_hal;
    CNetworkModel& m_model;
    CPEPrimitive* m_pe;
    const bool& m_connected;
    int m_index = 0;
};
