#pragma once

#include "VavozShowMessageLogic.h"

#include <QWidget>

#include <array>

class CColorButton;
class CTWKHexEdit;
class CVavozFillRow;
class QLineEdit;
class QPushButton;

// "Show Received Message": a button per mailbox with the number of messages waiting, the selected
// mailbox's next message in a hex view, and flush. The receive thread runs as long as the window; its
// notices reach the window on the window's own thread.
class CVavozShowMessageDlg : public QWidget
{
    Q_OBJECT

public:
    CVavozShowMessageDlg(CRioHal& hal, const CNetworkModel& model, CBridgeTarget::Flag connected,
                         CBridgeTarget::Flag useRoutingTables, QWidget* parent);
    ~CVavozShowMessageDlg() override;

    void SetTarget(const CPEPrimitive* pe);
    CVavozShowMessageLogic& Logic() { return m_logic; }
    CColorButton* MailboxButton(uint32_t mailbox) const { return m_mailboxes[mailbox]; }
    QPushButton* ShowNextButton() const { return m_showNext; }
    CTWKHexEdit* View() const { return m_view; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Select(uint32_t mailbox);
    void UpdateButton(uint32_t mailbox);
    void ShowNext();
    void Flush();
    void Fill(int kind);

    CVavozShowMessageLogic m_logic;
    std::array<CColorButton*, CVavozShowMessageLogic::kMailboxes> m_mailboxes{};
    QPushButton* m_showNext;
    QPushButton* m_flush;
    QLineEdit* m_mailbox;
    QLineEdit* m_source;
    QLineEdit* m_size;
    CTWKHexEdit* m_view;
    CVavozFillRow* m_fill;
};
