#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ConnectPreferences;

// The RS232 page: a probe on a serial port, with the line's baud rate and flow control, which the
// serial library reads from its own settings when the link opens.
class CConnectRS232Logic
{
public:
    static constexpr std::array<uint32_t, 15> kBaudRates = {
        110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};
    static constexpr std::array<const char*, 3> kFlowControls = {"None", "Hardware", "Software"};

    // Lists ports and preselects the remembered port and the stored baud rate and flow control.
    void Open(const ConnectPreferences& preferences, std::vector<int32_t> ports);
    const std::vector<int32_t>& Ports() const { return m_ports; }

    // Indexes into Ports(), kBaudRates and kFlowControls; -1 for no selection.
    int PortIndex() const { return m_port; }
    int BaudIndex() const { return m_baud; }
    int FlowIndex() const { return m_flow; }
    void SelectPort(int index) { m_port = Bounded(index, m_ports.size()); }
    void SelectBaud(int index) { m_baud = Bounded(index, kBaudRates.size()); }
    void SelectFlow(int index) { m_flow = Bounded(index, kFlowControls.size()); }

    // Dialog kind 5 and the port number; stores baud rate and flow control and remembers the port.
    // A list without a selection is refused with its message.
    bool Accept(int32_t& kind, uint32_t& parameter, ConnectPreferences& preferences);

private:
    static int Bounded(int index, size_t size)
    {
        return index >= 0 && static_cast<size_t>(index) < size ? index : -1;
    }

    std::vector<int32_t> m_ports;
    int m_port = -1;
    int m_baud = -1;
    int m_flow = -1;
};
