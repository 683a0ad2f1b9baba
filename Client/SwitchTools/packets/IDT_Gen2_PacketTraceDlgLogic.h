#pragma once

#include "CpsLaneTarget.h"
#include "RIOPacket.h"

#include <array>
#include <cstdint>
#include <string>

class CNetworkModel;
class CPerfCounterRegistry;
class CRioHal;

// The packet trace and filter tool of an IDT CPS Gen2 switch: four comparators of a 160-bit value and
// mask shared by every port, per port and comparator a Trace and a Filter box (and a Port Write box),
// Play, Pause and Stop, and the ports' trace and filter counters accumulated once a second. The counters
// are clear-on-read; each tick adds what they counted since the last. Counters also watched by a
// performance monitor are arbitrated through the program's counter reservations.
class CIDT_Gen2_PacketTraceDlgLogic
{
public:
    static constexpr const char* kCaption = "Packet Trace/Filter";
    static constexpr const char* kWarningCaption = "Trace/Filter Warning";
    static constexpr const char* kNoTrainedPorts = "There are no trained ports.";
    static constexpr int32_t kPorts = 18;
    static constexpr int32_t kComparators = 4;
    static constexpr int32_t kCounterColumns = 8; // Trace 1-4, Filter 1-4
    static constexpr int32_t kPortWriteColumn = 8;
    static constexpr int32_t kComparedBytes = 20;
    static constexpr uint32_t kTickMs = 1000;

    enum class RunState
    {
        Stopped = 0,
        Paused = 1,
        Running = 2,
    };

    struct Comparator
    {
        bool enabled = false;
        std::array<uint8_t, CRIOPacket::kImageSize / 4> value{};
        std::array<uint8_t, CRIOPacket::kImageSize / 4> mask{};
        uint32_t length = 0;
        bool pending = false;
    };

    CIDT_Gen2_PacketTraceDlgLogic(CRioHal& hal, CNetworkModel& model, const bool& connected,
                                  CPerfCounterRegistry& registry);
    ~CIDT_Gen2_PacketTraceDlgLogic();
    CIDT_Gen2_PacketTraceDlgLogic(const CIDT_Gen2_PacketTraceDlgLogic&) = delete;
    CIDT_Gen2_PacketTraceDlgLogic& operator=(const CIDT_Gen2_PacketTraceDlgLogic&) = delete;

    // The switch (a map PE id); the usable ports are the trained ones when the switch answers, else all.
    void SetTarget(int32_t pe, bool useRoutingTables);
    int32_t Target() const { return m_pe; }
    bool Usable(int32_t port) const { return port >= 0 && port < kPorts && m_usable[port]; }
    // The trace-port list ("Port %d" for each usable port); empty shows kNoTrainedPorts. The trace port
    // stays when still listed, else becomes the first.
    std::vector<int32_t> TracePorts();
    int32_t TracePort() const { return m_tracePort; }
    void SelectTracePort(int32_t port);
    int32_t routingMode = 0; // 0 default, 1 optional; used at the next Play

    // Enable boxes: column 0-3 Trace k, 4-7 Filter k, 8 Port Write.
    bool Box(int32_t column, int32_t port) const { return m_boxes.at(column).at(port); }
    bool BoxEnabled(int32_t column, int32_t port) const;
    void ClickBox(int32_t column, int32_t port, bool checked);
    // The counter of column c counts when its comparator is enabled and the box is checked.
    bool CounterEnabled(int32_t column, int32_t port) const;

    const Comparator& GetComparator(int32_t k) const { return m_comparators.at(k); }
    int32_t Current() const { return m_current; }
    void SetComparatorEnabled(int32_t k, bool enabled);
    // Shows comparator k in the packet.
    void SelectComparator(int32_t k);
    CRIOPacket& Packet() { return m_packet; }
    // After an edit of the packet (grid or data editors): the current comparator takes its image.
    void PacketChanged();
    // The binary editors: the first 20 value and mask bytes of the current comparator.
    void SetCompared(const std::array<uint8_t, kComparedBytes>& value,
                     const std::array<uint8_t, kComparedBytes>& mask);
    void SetDataValue(const std::vector<uint8_t>& bytes) { SetData(bytes, false); }
    void SetDataMask(const std::vector<uint8_t>& bytes) { SetData(bytes, true); }
    bool UpdatePending() const;
    // Applies every pending comparator to the switch.
    void UpdateTarget();

    RunState State() const { return m_state; }
    void Play();
    void Pause();
    void Stop();
    // Closing the window: stops, and releases every counter this tool holds.
    void Close();
    // The timer's work while running: reads and accumulates the counters; false after a failed read.
    bool Tick();

    uint64_t Total(int32_t column, int32_t port) const { return m_totals.at(column).at(port); }
    void ResetCounter(int32_t column, int32_t port) { m_totals.at(column).at(port) = 0; }
    void ResetPort(int32_t port);
    void ResetColumn(int32_t column);
    void ResetAll();

    // Device Control with trace and filter on, the trace port and the routing mode.
    static uint32_t DeviceControlValue(uint32_t read, int32_t tracePort, int32_t routingMode);
    // The counter a box stands for, as the monitors reserve it: its offset in the port's counter block.
    static uint32_t CounterOffset(int32_t column);

private:
    bool Address(CCpsLaneTarget& target) const;
    bool AnyBox(int32_t port) const;
    std::array<uint32_t, 10> Words(int32_t k) const;
    uint32_t PortBits(int32_t port) const;
    bool ReserveAll();
    bool Reserve(int32_t column, int32_t port);
    void Release(int32_t column, int32_t port);
    bool ApplyComparator(int32_t k);
    bool Program(const CCpsLaneTarget& target);
    bool Fail(const char* text, int32_t status) const;
    void StoreFromPacket();
    void SetData(const std::vector<uint8_t>& bytes, bool mask);

    CRioHal& m_hal;
    CNetworkModel& m_model;
    const bool& m_connected;
    CPerfCounterRegistry& m_registry;
    int32_t m_pe = -1;
    bool m_useRoutingTables = true;
    std::array<bool, kPorts> m_usable{};
    int32_t m_tracePort = -1;
    std::array<std::array<bool, kPorts>, kPortWriteColumn + 1> m_boxes{};
    std::array<Comparator, kComparators> m_comparators{};
    int32_t m_current = 0;
    CRIOPacket m_packet;
    RunState m_state = RunState::Stopped;
    std::array<std::array<uint64_t, kPorts>, kCounterColumns> m_totals{};
};
