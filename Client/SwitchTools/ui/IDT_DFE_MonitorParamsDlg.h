#pragma once

#include "IDT_DFE_MonitorParamsDlgLogic.h"

#include <QDialog>

class QComboBox;

// "DFE Monitor Algorithm" (dialog 317): the view over CIDT_DFE_MonitorParamsDlgLogic.
class CIDT_DFE_MonitorParamsDlg : public QDialog
{
    Q_OBJECT
public:
    CIDT_DFE_MonitorParamsDlg(const DfeBasis& basis, QWidget* parent);

    CIDT_DFE_MonitorParamsDlgLogic& Logic() { return m_logic; }
    void Go();

private:
    CIDT_DFE_MonitorParamsDlgLogic m_logic;
    QComboBox* m_berInt;
    QComboBox* m_berExp;
    QComboBox* m_leak;
    QComboBox* m_maxErr;
    QComboBox* m_iterations;
};
