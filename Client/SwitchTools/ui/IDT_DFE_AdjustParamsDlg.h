#pragma once

#include "IDT_DFE_AdjustParamsDlgLogic.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;

// "DFE Adjust Algorithm" (dialog 318): the view over CIDT_DFE_AdjustParamsDlgLogic.
class CIDT_DFE_AdjustParamsDlg : public QDialog
{
    Q_OBJECT
public:
    CIDT_DFE_AdjustParamsDlg(const DfeBasis& basis, QWidget* parent);

    CIDT_DFE_AdjustParamsDlgLogic& Logic() { return m_logic; }
    void Go();

private:
    CIDT_DFE_AdjustParamsDlgLogic m_logic;
    QComboBox* m_berInt;
    QComboBox* m_berExp;
    QComboBox* m_iterations;
    std::array<QCheckBox*, 5> m_enabled{};
    std::array<QComboBox*, 5> m_taps{};
    std::array<QLineEdit*, 5> m_deltas{};
};
