#pragma once

#include <QDialog>

class QCheckBox;

// "Update Advisor Reminder": asks whether to connect for the scheduled update check, with the box that
// turns the timed reminder off.
class CUpdateReminderDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CUpdateReminderDlg(QWidget* parent = nullptr);
    bool DisableTicked() const;
    QCheckBox* DisableBox() const { return m_disable; }

private:
    QCheckBox* m_disable;
};
