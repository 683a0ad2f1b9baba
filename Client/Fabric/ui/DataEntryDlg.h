#pragma once

#include "DataEntryDlgLogic.h"

#include <QDialog>

class QLineEdit;

// "Data Entry": one 32-bit number, a view over CDataEntryDlgLogic.
class CDataEntryDlg : public QDialog
{
public:
    CDataEntryDlg(CDataEntryDlgLogic& logic, QWidget* parent);
    QLineEdit* Edit() const { return m_edit; }
    void accept() override;

private:
    CDataEntryDlgLogic& m_logic;
    QLineEdit* m_edit;
};
