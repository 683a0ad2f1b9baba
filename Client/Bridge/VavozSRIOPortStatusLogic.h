#pragma once

#include "BridgeTarget.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// What the port status window of a Tsi721 shows and edits: its RapidIO port (Port 0 Control, the
// port's state, width and lane speed), the SerDes transmit settings of its four lanes, and the state of
// its PCIe link. Every refresh and edit first finds the device's address; accesses that fail leave what
// is shown as it was. Edits that may cut the tool off from the device ask first: the Tsi721 has a
// single RapidIO port, and on the bridge the tool is connected through that port carries the fabric.
class CVavozSRIOPortStatusLogic
{
public:
    static constexpr int kColumns = 11;
    static constexpr int kLanes = 4;
    static constexpr int kPortColumns = 8; // shown in row 0, joined over the four rows
    static constexpr std::array<const char*, kColumns> kHeadings = {
        "Port\nWidth",   "Port\nWidth\nOverride", "Port\nStatus",   "Port\nEnable",
        "Port\nLockout", "Input\nEnable",         "Output\nEnable", "Port\nSpeed",
        "Lane",          "SerDes\nTx Amp",        "SerDes\nTx Coef"};
    static constexpr std::array<int, kColumns> kWidths = {90, 90, 50, 50, 60, 50, 50, 60, 60, 50, 50};
    static constexpr std::array<const char*, 6> kOverrideChoices = {"No override",
                                                                    "Force 1X, lane 0",
                                                                    "Force 1X, lane R",
                                                                    "2X Enabled / 4X Disabled",
                                                                    "4X Enabled / 2X Disabled",
                                                                    "2X & 4X Enabled"};
    static constexpr std::array<const char*, 2> kYesNoChoices = {"N", "Y"};
    static constexpr std::array<const char*, 4> kSpeedChoices = {"1.25", "2.5", "3.125", "5.0"};
    static constexpr std::array<uint32_t, 4> kSpeedMHz = {1250, 2500, 3125, 5000};

    // Cell colours as 0x00BBGGRR.
    static constexpr uint32_t kWhite = 0xFFFFFF;
    static constexpr uint32_t kTrainedColour = 0x98FB98;
    static constexpr uint32_t kErrorColour = 0x7280FA;

    // Registers.
    static constexpr uint32_t kPortControl = 0x15C;
    static constexpr uint32_t kLaneRegister = 0x48800;
    static constexpr uint32_t kLaneStride = 0x20;
    static constexpr uint32_t kPcieLinkStatus = 0x70050;

    static constexpr const char* kCutOffQuestion =
        "This change can cut Tarnwick off from the device: the Tsi721 has a single RapidIO port, and "
        "when it is the bridge Tarnwick is connected through, the whole fabric is lost until the port is "
        "set back from the host.\n\nDo you want to make the change?";

    struct Cell
    {
        std::string text;
        uint32_t colour = kWhite;
    };

    using Flag = CBridgeTarget::Flag;

    // connected and useRoutingTables are the frame's state and preference, asked at each access.
    CVavozSRIOPortStatusLogic(CRioHal& hal, const CNetworkModel& model, Flag connected,
                              Flag useRoutingTables);

    // The target is kept by its unique ID and found in the map at each access, so a map opened or
    // discovered again never leaves the window holding a PE that is gone.
    void SetTarget(const CPEPrimitive* pe);
    CPEPrimitive* Target() const;
    // "Port Status - Node %d" (the node number + 1).
    std::string Title() const;

    // The grid, then the PCIe link state.
    void Refresh();
    const Cell& At(int lane, int column) const
    {
        return m_cells[static_cast<size_t>(lane)][static_cast<size_t>(column)];
    }
    const std::string& LinkState() const { return m_linkState; }

    // The drop list of a column (1, 3 to 7), empty for the others.
    static const char* const* Choices(int column, int& count);
    static bool IsTextColumn(int column) { return column == 9 || column == 10; }
    // A drop-list choice: false when nothing was written.
    bool Choose(int column, int index);
    // A lane's text entry finished: decimal digits within the field's limit, else the message and false.
    bool EditLane(int lane, int column, const std::string& text);

    // Decoders of the registers.
    static std::string WidthText(uint32_t control);
    static std::string OverrideText(uint32_t control);
    static std::string SpeedText(uint32_t mhz);
    static std::string LinkStateText(uint32_t linkStatus);

private:
    bool Address(CPEPrimitive*& target);
    bool ReadControl(CPEPrimitive& target, uint32_t& control);
    void FillControl(uint32_t control);
    void FillStatus(const CPEPrimitive& target);
    void FillLanes();
    void FillLinkState();
    bool CutsOff(int column, int index) const;
    Cell& CellAt(int lane, int column)
    {
        return m_cells[static_cast<size_t>(lane)][static_cast<size_t>(column)];
    }

    CRioHal& m_hal;
    CBridgeTarget m_bridge;
    std::array<std::array<Cell, kColumns>, kLanes> m_cells;
    std::string m_linkState;
};
