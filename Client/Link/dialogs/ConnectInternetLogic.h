#pragma once

#include <cstdint>
#include <string>

struct ConnectPreferences;

// The Internet page: a probe at a typed IPv4 address, remembered as a preference.
class CConnectInternetLogic
{
public:
    // Shows the remembered address; nothing when there is none.
    void Open(const ConnectPreferences& preferences);
    const std::string& AddressText() const { return m_text; }
    void SetAddressText(std::string text) { m_text = std::move(text); }

    // Dialog kind 3 (TCP) or 4 (udp) and the address, which becomes the remembered one; a text that is
    // not a dotted IPv4 address is refused with "Please enter a valid IP address.".
    bool Accept(bool udp, int32_t& kind, uint32_t& parameter, ConnectPreferences& preferences);

    // The address of a dotted IPv4 text (host order), as inet_pton reads it.
    static bool ParseAddress(const std::string& text, uint32_t& address);

private:
    std::string m_text;
};
