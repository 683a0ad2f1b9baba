#pragma once

#include "UpdateSettingsDlgLogic.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

// "Update Reminder Settings": the timed check at start-up and its day count.
class CUpdateSettingsDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CUpdateSettingsDlg(CUpdateSettingsDlgLogic& logic, QWidget* parent = nullptr);

    QCheckBox* EnableBox() const { return m_enable; }
    QLineEdit* DaysEdit() const { return m_days; }
    void accept() override;

private:
    CUpdateSettingsDlgLogic& m_logic;
    QCheckBox* m_enable;
    QLineEdit* m_days;
};
