#pragma once

#include <QWidget>

class CConnectPCIELogic;
class QLabel;
class QListWidget;

// The PCIe page of the connection dialog: the Tsi721 boards, or why there are none.
class CConnectPCIE : public QWidget
{
    Q_OBJECT

public:
    CConnectPCIE(CConnectPCIELogic& logic, QWidget* parent);

    QListWidget* Boards() const { return m_boards; }
    QLabel* Message() const { return m_message; }

private:
    CConnectPCIELogic& m_logic;
    QListWidget* m_boards;
    QLabel* m_message;
};
