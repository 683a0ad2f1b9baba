#pragma once

#include "VavozSendMessageLogic.h"

#include <QWidget>

class CTWKHexEdit;
class CVavozFillRow;
class QLineEdit;

// "Send Message": the source buffer in a hex view with its fill tools, and the message's destination,
// byte count, offset and mailbox. Closing hides it.
class CVavozSendMessageDlg : public QWidget
{
    Q_OBJECT

public:
    CVavozSendMessageDlg(CRioHal& hal, const CNetworkModel& model, CBridgeTarget::Flag connected,
                         CBridgeTarget::Flag useRoutingTables, QWidget* parent);

    void SetTarget(const CPEPrimitive* pe);
    CVavozSendMessageLogic& Logic() { return m_logic; }
    CTWKHexEdit* View() const { return m_view; }

    // The hex view of a 4096-byte message buffer: big-endian bytes, 16 a row, 4 address digits and the
    // characters.
    static CTWKHexEdit* MakeMessageView(QWidget* parent);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SendMessage();
    void Fill(int kind);
    void TakeView();

    CVavozSendMessageLogic m_logic;
    QLineEdit* m_destId;
    QLineEdit* m_numBytes;
    QLineEdit* m_offset;
    QLineEdit* m_mailbox;
    CTWKHexEdit* m_view;
    CVavozFillRow* m_fill;
};
