/*
 * Declares a dialog that holds its logic by reference, so the logic object must outlive it.
 */
#pragma once

#include "DialogVDIDsLogic.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Virtual Destination ID Configuration" for one PE, a view over CDialogVDIDsLogic.
class CDialogVDIDs : public QDialog
{
public:
    CDialogVDIDs(CDialogVDIDsLogic& logic, QWidget* parent);
    QLineEdit* Edit() const { return m_edit; }
    QRadioButton* ModeButton(CDialogVDIDsLogic::Mode mode) const { return m_modes[mode]; }
    void accept() override;

private:
    void ChooseMode(CDialogVDIDsLogic::Mode mode);
    void Refresh();

    CDialogVDIDsLogic& m_logic;
    // Indexed directly by the mode value, so every mode must lie within 0 to 2.
    QRadioButton* m_modes[3];
    QLabel* m_supported;
    QLineEdit* m_edit;
    QPushButton* m_choose;
};
