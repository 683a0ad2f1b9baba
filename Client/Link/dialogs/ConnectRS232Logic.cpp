/*
 * Offers the given serial ports with a baud rate and flow control, and accepts only when all three
 * are selected. Selections are list positions with -1 for none, so a remembered value missing from
 * its list has to be chosen again. The line settings go to the serial library's settings, the port
 * to the preferences and the parameter.
 */
#include "ConnectRS232Logic.h"

#include "ConnectDialogKind.h"
#include "ConnectPreferences.h"
#include "SettingsStore.h"
#include "UserPrompt.h"

#include <algorithm>

namespace
{
// The serial library's settings: company product "RS232", section "Preferences".
const char kProduct[] = "RS232";
const char kSection[] = "Preferences";

// Position of the first match, or -1, which the page takes as no selection.
template <typename List, typename Value>
int IndexOf(const List& list, const Value& value)
{
    const auto found = std::find(list.begin(), list.end(), value);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}
} // namespace

void CConnectRS232Logic::Open(const ConnectPreferences& preferences, std::vector<int32_t> ports)
{
    m_ports = std::move(ports);
    m_port = IndexOf(m_ports, preferences.rs232ComPort);
    // The setting holds the rate itself, so it is looked up: the default 115200 is entry 12.
    m_baud = IndexOf(kBaudRates, ReadCompanyRegDword(kProduct, kSection, "BaudRate", 115200));
    const uint32_t handshake = ReadCompanyRegDword(kProduct, kSection, "Handshake", 0);
    // The stored handshake is already an index: 0 to 2 select an entry, anything higher selects
    // none.
    m_flow = handshake < kFlowControls.size() ? static_cast<int>(handshake) : -1;
}

bool CConnectRS232Logic::Accept(int32_t& kind, uint32_t& parameter, ConnectPreferences& preferences)
{
    if (m_port < 0)
    {
        ShowMessage("Please select a valid COM Port.");
        return false;
    }
    if (m_baud < 0)
    {
        ShowMessage("Please select a valid BAUD Rate.");
        return false;
    }
    if (m_flow < 0)
    {
        ShowMessage("Please select a valid flow control setting.");
        return false;
    }
    // A failed write is reported but does not refuse the page; the connection is still accepted.
    if (!WriteCompanyRegDword(kProduct, kSection, "BaudRate", kBaudRates[static_cast<size_t>(m_baud)]))
        ShowMessage("Unable to update baud rate to selected value.\n");
    if (!WriteCompanyRegDword(kProduct, kSection, "Handshake", static_cast<uint32_t>(m_flow)))
        ShowMessage("Unable to update flow control to selected setting.\n");
    const int32_t port = m_ports[static_cast<size_t>(m_port)];
    preferences.rs232ComPort = port;
    kind = CONNECT_RS232;
    parameter = static_cast<uint32_t>(port);
    return true;
}
