/*
 * Leads the connection dialog through its six pages. Open fills them and restores the last tab,
 * SetTab picks the current page, and Accept asks that page alone for the kind and parameter. The
 * Internet and RS232 pages write what they accept into the one m_preferences copy, which the
 * caller can read back through Preferences().
 */
#include "ConnectDlgExLogic.h"

#include "I2CAccess.h"
#include "JtagAccess.h"
#include "SettingsStore.h"
#include "Tsi721Api.h"

namespace
{
const char kSection[] = "Preferences";
const char kLastTab[] = "LastConnTab";
} // namespace

CConnectDlgExLogic::CConnectDlgExLogic(CJtagAccess& jtag, CI2CAccess& i2c, CTsi721Api& bridge)
    : m_jtag(jtag), m_i2c(i2c), m_pcie(bridge)
{
}

CConnectDlgExLogic::CConnectDlgExLogic()
    : CConnectDlgExLogic(CJtagAccess::GetInstance(), CI2CAccess::GetInstance(), CTsi721Api::GetInstance())
{
}

void CConnectDlgExLogic::Open(const ConnectPreferences& preferences, std::vector<int32_t> comPorts)
{
    m_preferences = preferences;
    m_ethernet.Open();
    m_internet.Open(preferences);
    m_rs232.Open(preferences, std::move(comPorts));
    m_jtag.Fill();
    m_i2c.Fill();
    m_pcie.Fill();
    // Going through SetTab limits the stored number to 0..5; a stored 9, or FFFFFFFFh read as -1,
    // shows the Ethernet page.
    SetTab(static_cast<int32_t>(ReadRegDword(kSection, kLastTab, CONNECT_TAB_ETHERNET, HIVE_USER)));
}

void CConnectDlgExLogic::SetTab(int32_t tab)
{
    m_tab = tab >= 0 && tab < CONNECT_TAB_COUNT ? tab : CONNECT_TAB_ETHERNET;
}

bool CConnectDlgExLogic::Accept(int32_t& kind, uint32_t& parameter)
{
    switch (m_tab)
    {
    case CONNECT_TAB_INTERNET:
        // The protocol comes from the Ethernet page: the UDP flag last set by a row chosen there.
        return m_internet.Accept(m_ethernet.IsUdp(), kind, parameter, m_preferences);
    case CONNECT_TAB_RS232:
        return m_rs232.Accept(kind, parameter, m_preferences);
    case CONNECT_TAB_JTAG:
        return m_jtag.Accept(kind, parameter);
    case CONNECT_TAB_I2C:
        return m_i2c.Accept(kind, parameter);
    case CONNECT_TAB_PCIE:
        return m_pcie.Accept(kind, parameter);
    default:
        return m_ethernet.Accept(kind, parameter);
    }
}

void CConnectDlgExLogic::Close()
{
    WriteRegDword(kSection, kLastTab, static_cast<uint32_t>(m_tab), HIVE_USER);
    m_ethernet.Close();
}
