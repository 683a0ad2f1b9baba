#pragma once

#include "DevVendLogic.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

// "PE Information": the device and vendor ID, the PE type boxes and the common name, over CDevVendLogic.
class CDevVendDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CDevVendDlg(const PEInformation& start, QWidget* parent = nullptr);
    const PEInformation& Result() const { return m_result; }

    void accept() override;

private:
    CDevVendLogic m_logic;
    PEInformation m_result;
    QLineEdit* m_device = nullptr;
    QLineEdit* m_vendor = nullptr;
    QLineEdit* m_name = nullptr;
    QCheckBox* m_types[4] = {};
};
