#pragma once

#include "CpsLaneTarget.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CNetworkModel;
class CRioHal;

// "Port/Lane Mapping and Control" of an IDT CPS Gen2 switch (1848 and 1616 families): one row for each
// port the quad configuration gives lanes, with its control and status fields, and the edits of its
// cells, each a read-modify-write of one register followed by a fresh read of the row.
class CCPSQuadConfigGridLogic
{
public:
    enum Column
    {
        kQuadConfig,
        kPort,
        kWidth,
        kOverride,
        kStatus,
        kEnable,
        kLockout,
        kInputEnable,
        kOutputEnable,
        kIdle2Enable,
        kTxFlowControl,
        kFlowMode,
        kIdleInUse,
        kPll,
        kLanes,
        kSpeed,
        kColumns
    };
    static constexpr uint32_t kWhite = 0xFFFFFF;
    static constexpr uint32_t kAliceBlue = 0xF0F8FF;
    static constexpr uint32_t kTrained = 0x98FB98; // RGB(152,251,152)
    static constexpr uint32_t kError = 0xFA8072;   // RGB(250,128,114)

    struct Row
    {
        uint32_t Quad = 0;
        uint32_t Port = 0;
        uint32_t Pll = 0;
        uint32_t FirstLane = 0;
        uint32_t LastLane = 0;
        uint32_t Background = kWhite;
        std::array<std::string, kColumns> Cells;
        uint32_t StatusColour = kWhite; // the status cell's background
    };

    CCPSQuadConfigGridLogic(CRioHal& hal, CNetworkModel& model, const bool& connected, bool useRoutingTables);

    // The switch, by its ID in the map. False for a PE that is not a CPS Gen2 switch.
    bool SetTarget(int32_t pe);
    int32_t TargetPE() const { return m_pe; }
    std::string Title() const;
    bool Is1616() const;
    uint16_t DeviceID() const { return m_deviceID; }
    static const std::array<const char*, kColumns>& Headings();
    // The drop-down of an editable column ("" for a column that cannot be edited).
    std::string Options(int column) const;

    // Sets up the route and reads the switch again; false (rows empty) when it cannot be reached.
    bool Rebuild();
    const std::vector<Row>& Rows() const { return m_rows; }
    const std::optional<CCpsLaneTarget>& Target() const { return m_target; }

    // The drop-down choice of a cell; false when the edit failed (after its message) or was declined.
    bool Edit(size_t row, int column, int index);
    bool EnableAllInputsOutputs();

private:
    void FillRow(Row& row) const;
    void FillStatus(Row& row, uint32_t errStatus) const;
    bool EditQuad(const Row& row, int index);
    bool EditPort(Row& row, int column, int index);
    bool Finish(int32_t status, const std::string& action);

    CRioHal& m_hal;
    CNetworkModel& m_model;
    const bool& m_connected;
    bool m_useRoutingTables;
    int32_t m_pe = -1;
    uint16_t m_deviceID = 0;
    std::optional<CCpsLaneTarget> m_target;
    std::vector<Row> m_rows;
};
