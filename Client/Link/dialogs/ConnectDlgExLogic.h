#pragma once

#include "ConnectEthernetLogic.h"
#include "ConnectI2CLogic.h"
#include "ConnectInternetLogic.h"
#include "ConnectJTAGLogic.h"
#include "ConnectPCIELogic.h"
#include "ConnectPreferences.h"
#include "ConnectRS232Logic.h"

#include <array>
#include <cstdint>
#include <vector>

class CI2CAccess;
class CJtagAccess;
class CTsi721Api;

// The pages of the connection dialog, in tab order.
enum ConnectTab : int32_t
{
    CONNECT_TAB_ETHERNET = 0,
    CONNECT_TAB_INTERNET = 1,
    CONNECT_TAB_RS232 = 2,
    CONNECT_TAB_JTAG = 3,
    CONNECT_TAB_I2C = 4,
    CONNECT_TAB_PCIE = 5,
    CONNECT_TAB_COUNT = 6,
};

// The connection dialog "Connect To Target": which page is shown, and what OK yields (a dialog kind
// and one parameter). OK validates the current page; a page that refuses keeps the dialog open.
class CConnectDlgExLogic
{
public:
    static constexpr const char* kCaption = "Connect To Target";
    static constexpr std::array<const char*, CONNECT_TAB_COUNT> kTabLabels = {"Ethernet", "Internet", "RS232",
                                                                              "JTAG",     "I2C",      "PCIe"};

    // The direct links' access objects the JTAG, I2C and PCIe pages list.
    CConnectDlgExLogic(CJtagAccess& jtag, CI2CAccess& i2c, CTsi721Api& bridge);
    // The program's own access objects.
    CConnectDlgExLogic();

    // Opens every page and shows the page stored as "LastConnTab" (the first when that page is not here).
    void Open(const ConnectPreferences& preferences, std::vector<int32_t> comPorts);
    int32_t Tab() const { return m_tab; }
    void SetTab(int32_t tab);

    CConnectEthernetLogic& Ethernet() { return m_ethernet; }
    CConnectInternetLogic& Internet() { return m_internet; }
    CConnectRS232Logic& RS232() { return m_rs232; }
    CConnectJTAGLogic& JTAG() { return m_jtag; }
    CConnectI2CLogic& I2C() { return m_i2c; }
    CConnectPCIELogic& PCIE() { return m_pcie; }
    const ConnectPreferences& Preferences() const { return m_preferences; }

    // OK: true with the result when the current page accepts.
    bool Accept(int32_t& kind, uint32_t& parameter);
    // When the dialog ends, either way: stores the tab and the target list.
    void Close();

private:
    int32_t m_tab = CONNECT_TAB_ETHERNET;
    ConnectPreferences m_preferences;
    CConnectEthernetLogic m_ethernet;
    CConnectInternetLogic m_internet;
    CConnectRS232Logic m_rs232;
    CConnectJTAGLogic m_jtag;
    CConnectI2CLogic m_i2c;
    CConnectPCIELogic m_pcie;
};
