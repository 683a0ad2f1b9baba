#pragma once

#include "ParametersDlgLogic.h"

#include <QDialog>

class CPreferences;
class QLineEdit;

// "Parameters": a view over CParametersDlgLogic.
class CParametersDlg : public QDialog
{
    Q_OBJECT
public:
    CParametersDlg(CParametersDlgLogic& logic, QWidget* parent);

    QLineEdit* ResponseEdit() const { return m_response; }
    QLineEdit* LinkEdit() const { return m_link; }

protected:
    void accept() override;

private:
    CParametersDlgLogic& m_logic;
    QLineEdit* m_response;
    QLineEdit* m_link;
};

// Runs the dialog modally over the preferences' time-outs and keeps them on OK.
void RunParametersDlg(QWidget* parent, CPreferences& preferences);
