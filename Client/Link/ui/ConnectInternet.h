#pragma once

#include <QWidget>

class CConnectInternetLogic;
class QLineEdit;

// The Internet page of the connection dialog: a probe at a typed IPv4 address.
class CConnectInternet : public QWidget
{
    Q_OBJECT

public:
    CConnectInternet(CConnectInternetLogic& logic, QWidget* parent);
    QLineEdit* AddressEdit() const { return m_address; }

private:
    CConnectInternetLogic& m_logic;
    QLineEdit* m_address;
};
