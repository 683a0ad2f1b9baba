/*
 * Presents the discovery options held by a logic object, with two maps leading from a Control id
 * to its button or edit. The logic is borrowed by reference, so it must outlive the dialog.
 */
#pragma once

#include "EnumerationDlgLogic.h"

#include <QDialog>

#include <map>

class QAbstractButton;
class QLineEdit;

// "Standard Discovery": the options before a standard discovery, a view over CEnumerationDlgLogic.
class CEnumerationDlg : public QDialog
{
public:
    CEnumerationDlg(CEnumerationDlgLogic& logic, QWidget* parent);

    // An id without a button makes at() throw std::out_of_range instead of returning null.
    QAbstractButton* Button(CEnumerationDlgLogic::Control id) const { return m_buttons.at(id); }
    QLineEdit* Edit(CEnumerationDlgLogic::Control id) const { return m_edits.at(id); }
    void accept() override;

private:
    QAbstractButton* AddCheck(CEnumerationDlgLogic::Control id, const char* text);
    QLineEdit* AddEdit(CEnumerationDlgLogic::Control id);
    QWidget* GeneralGroup();
    QWidget* EnumerationGroup();
    QWidget* PostDiscoveryGroup();
    void Clicked(CEnumerationDlgLogic::Control id, bool checked);
    void ToWidgets();
    void FromEdits();

    CEnumerationDlgLogic& m_logic;
    std::map<CEnumerationDlgLogic::Control, QAbstractButton*> m_buttons;
    std::map<CEnumerationDlgLogic::Control, QLineEdit*> m_edits;
};
