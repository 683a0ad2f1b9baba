#pragma once

#include <QDialog>

class CDefaultPortDlgLogic;
class QLineEdit;

// "Set Default Port": the one port field over its logic; OK keeps the dialog open until the logic
// accepts the entry.
class CDefaultPortDlg : public QDialog
{
    Q_OBJECT

public:
    CDefaultPortDlg(CDefaultPortDlgLogic& logic, QWidget* parent);
    QLineEdit* PortEdit() const { return m_port; }
    void accept() override;

private:
    CDefaultPortDlgLogic& m_logic;
    QLineEdit* m_port = nullptr;
};

// Runs the dialog modally; false when cancelled.
bool RunDefaultPortDialog(QWidget* parent, CDefaultPortDlgLogic& logic);
