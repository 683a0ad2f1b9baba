#pragma once

#include "TriggerSettings.h"

#include <QDialog>

class QLineEdit;
class QListWidget;

// "Trigger Settings": the condition and its parameters X1 and X2 in the window's base.
class CTriggerDlg : public QDialog
{
    Q_OBJECT
public:
    CTriggerDlg(const CTriggerSettings& settings, int32_t base, QWidget* parent);
    const CTriggerSettings& Settings() const { return m_settings; }
    QListWidget* Conditions() const { return m_conditions; }
    QLineEdit* X1() const { return m_x1; }
    QLineEdit* X2() const { return m_x2; }
    void accept() override;

private:
    void EnableParameters();

    CTriggerSettings m_settings;
    int32_t m_base;
    QListWidget* m_conditions;
    QLineEdit* m_x1;
    QLineEdit* m_x2;
};
