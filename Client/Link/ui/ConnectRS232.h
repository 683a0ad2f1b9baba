#pragma once

#include <QWidget>

class CConnectRS232Logic;
class QComboBox;

// The RS232 page of the connection dialog: serial port, baud rate and flow control.
class CConnectRS232 : public QWidget
{
    Q_OBJECT

public:
    CConnectRS232(CConnectRS232Logic& logic, QWidget* parent);
    QComboBox* PortList() const { return m_ports; }
    QComboBox* BaudList() const { return m_bauds; }
    QComboBox* FlowList() const { return m_flows; }

private:
    CConnectRS232Logic& m_logic;
    QComboBox* m_ports;
    QComboBox* m_bauds;
    QComboBox* m_flows;
};
