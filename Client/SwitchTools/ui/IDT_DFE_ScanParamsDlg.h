#pragma once

#include "IDT_DFE_ScanParamsDlgLogic.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// "DFE Scan Algorithm" (dialog 316): the view over CIDT_DFE_ScanParamsDlgLogic; "Go (Ratio)" and
// "Go (1-at-a-Time)" choose the scan.
class CIDT_DFE_ScanParamsDlg : public QDialog
{
    Q_OBJECT
public:
    CIDT_DFE_ScanParamsDlg(const DfeBasis& basis, QWidget* parent);

    CIDT_DFE_ScanParamsDlgLogic& Logic() { return m_logic; }
    // Go with the chosen scan: closes with Accepted when the values are good.
    void Go(bool ratio);
    QLineEdit* Edit(int tap, CIDT_DFE_ScanParamsDlgLogic::Field field) const;

private:
    void Take();
    void UpdateTimes();

    CIDT_DFE_ScanParamsDlgLogic m_logic;
    QComboBox* m_berInt;
    QComboBox* m_berExp;
    QCheckBox* m_clearTaps;
    std::array<std::array<QLineEdit*, 4>, 5> m_edits{};
    QLabel* m_ratioTime;
    QLabel* m_oneTime;
};
