/*
 * Turns typed IPv4 text into a host-order address and a connection kind, and remembers the address
 * once it has parsed.
 */
#include "ConnectInternetLogic.h"

#include "ConnectDialogKind.h"
#include "ConnectPreferences.h"
#include "TargetRow.h"
#include "UserPrompt.h"

#include <arpa/inet.h>

void CConnectInternetLogic::Open(const ConnectPreferences& preferences)
{
    m_text = preferences.defaultIpAddress != 0 ? FormatIPv4(preferences.defaultIpAddress) : std::string();
}

bool CConnectInternetLogic::ParseAddress(const std::string& text, uint32_t& address)
{
    in_addr parsed{};
    // Only 1 means success; empty text or a short form such as "10.0.1" fails and leaves address
    // untouched.
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return false;
    address = ntohl(parsed.s_addr);
    return true;
}

bool CConnectInternetLogic::Accept(bool udp, int32_t& kind, uint32_t& parameter,
                                   ConnectPreferences& preferences)
{
    uint32_t address = 0;
    if (!ParseAddress(m_text, address))
    {
        ShowMessage("Please enter a valid IP address.");
        return false;
    }
    kind = udp ? CONNECT_INTERNET_UDP : CONNECT_INTERNET_TCP;
    parameter = address;
    preferences.defaultIpAddress = address;
    return true;
}
