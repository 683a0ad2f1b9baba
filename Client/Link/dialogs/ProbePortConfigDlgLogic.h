#pragma once

#include "Tsi57xRegisters.h"

#include <array>
#include <cstdint>
#include <string>

class CPEList;
class CRioHal;

// The probe switch's three cable ports (0, 4 and 6): trained state, lane speed (4 and 6), lane order
// and data inversion, read from and written straight to the switch's registers.
class CProbePortConfigDlgLogic
{
public:
    enum class Check
    {
        Unchecked,
        Checked,
        Indeterminate
    };
    enum Box
    {
        kInvertRx,
        kInvertTx,
        kReverseRx,
        kReverseTx,
        kBoxCount
    };
    struct PortState
    {
        std::string status;
        std::array<Check, kBoxCount> boxes{};
        uint32_t speedMHz = 0; // 1250, 2500 or 3125; 0 when none of them
    };

    static constexpr std::array<uint8_t, 3> kPorts = {0, 4, 6};
    static constexpr std::array<uint32_t, 3> kSpeeds = {1250, 2500, 3125};
    static constexpr uint32_t kPortControlBase = Tsi57xReg::MacSpeed574Base;
    static constexpr uint32_t kLaneControlBase = 0x1E00C;
    static constexpr uint32_t kPortStride = Tsi57xReg::MacStride;
    static constexpr uint32_t kLaneStride = 0x40;
    static constexpr uint32_t kLanes = 4;
    static constexpr uint32_t kReverseRxBit = 0x40;
    static constexpr uint32_t kReverseTxBit = 0x80;
    static constexpr uint32_t kInvertTxBit = 0x40000;
    static constexpr uint32_t kInvertRxBit = 0x80000;
    // The probe switch answers to the all-ones 8-bit ID at hop 0.
    static constexpr uint32_t kProbeSwitchID = 0xFF;

    // The family is that of the map's second PE, else a Tsi574.
    CProbePortConfigDlgLogic(CRioHal& hal, const CPEList& pes);

    uint16_t VendorID() const { return m_vendor; }
    uint16_t DeviceID() const { return m_device; }
    // index into kPorts.
    const PortState& Port(size_t index) const { return m_states.at(index); }

    void Refresh();
    // A box clicked to on or off: read, change its bit, write back (never after a failed read); then
    // the port is read again, so the boxes show what the hardware holds.
    void SetBox(size_t index, Box box, bool on);
    void SetSpeed(size_t index, uint32_t mhz);

private:
    void RefreshPort(size_t index);
    int32_t Read(uint32_t offset, uint32_t* words, uint32_t count, uint32_t stride);
    int32_t Write(uint32_t offset, const uint32_t* words, uint32_t count, uint32_t stride);

    CRioHal& m_hal;
    uint16_t m_vendor = 0x000D;
    uint16_t m_device = 0x0574;
    std::array<PortState, kPorts.size()> m_states{};
};
