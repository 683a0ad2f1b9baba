#pragma once

#include "PEInformation.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

// "Register Block": the block's name, its bit order and its memory space.
class CRegBlockDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CRegBlockDlg(const RegisterBlockValues& start, QWidget* parent = nullptr);
    RegisterBlockValues Result() const;

private:
    QLineEdit* m_name = nullptr;
    QRadioButton* m_msbHi = nullptr;
    QRadioButton* m_msbLo = nullptr;
    QRadioButton* m_maintenance = nullptr;
    QRadioButton* m_io = nullptr;
};
