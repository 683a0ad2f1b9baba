#pragma once

#include "ConnectDlgExLogic.h"

#include <QDialog>

#include <cstdint>
#include <vector>

class CConnectDlg;
class CConnectI2C;
class CConnectInternet;
class CConnectJTAG;
class CConnectPCIE;
class CConnectRS232;
class QPushButton;
class QTabWidget;

// The connection dialog "Connect To Target": the Ethernet, Internet, RS232, JTAG, I2C and PCIe pages
// over CConnectDlgExLogic. "Connect" ends it only when the current page accepts.
class CConnectDlgEx : public QDialog
{
    Q_OBJECT

public:
    CConnectDlgEx(const ConnectPreferences& preferences, std::vector<int32_t> comPorts, QWidget* parent);
    // Over these direct-link access objects instead of the program's.
    CConnectDlgEx(const ConnectPreferences& preferences, std::vector<int32_t> comPorts, QWidget* parent,
                  CJtagAccess& jtag, CI2CAccess& i2c, CTsi721Api& bridge);

    // After Connect: the dialog kind and its parameter, and the preferences as the pages left them.
    int32_t DialogKind() const { return m_kind; }
    uint32_t Parameter() const { return m_parameter; }
    const ConnectPreferences& Preferences() const { return m_logic.Preferences(); }

    CConnectDlgExLogic& Logic() { return m_logic; }
    QTabWidget* Tabs() const { return m_tabs; }
    CConnectDlg* EthernetPage() const { return m_ethernet; }
    CConnectInternet* InternetPage() const { return m_internet; }
    CConnectRS232* RS232Page() const { return m_rs232; }
    CConnectJTAG* JTAGPage() const { return m_jtag; }
    CConnectI2C* I2CPage() const { return m_i2c; }
    CConnectPCIE* PCIEPage() const { return m_pcie; }
    QPushButton* ConnectButton() const { return m_connect; }

    void accept() override;
    void done(int result) override;

private:
    void Build(const ConnectPreferences& preferences, std::vector<int32_t> comPorts);

    CConnectDlgExLogic m_logic;
    QTabWidget* m_tabs = nullptr;
    CConnectDlg* m_ethernet = nullptr;
    CConnectInternet* m_internet = nullptr;
    CConnectRS232* m_rs232 = nullptr;
    CConnectJTAG* m_jtag = nullptr;
    CConnectI2C* m_i2c = nullptr;
    CConnectPCIE* m_pcie = nullptr;
    QPushButton* m_connect = nullptr;
    int32_t m_kind = 0;
    uint32_t m_parameter = 0;
};
