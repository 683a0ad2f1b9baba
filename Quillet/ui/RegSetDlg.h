/*
 * Keeps the edited entries in a logic member rather than in the widgets, so Result reads no
 * widget. Buttons reach that member through Run or RunList, which take the action as a member
 * pointer.
 */
#pragma once

#include "RegSetLogic.h"

#include <QDialog>

class QLineEdit;
class QListWidget;

// "Register Set Entries": the repetitions of one block as "<offset>h<tab><name>", over CRegSetLogic.
class CRegSetDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CRegSetDlg(const std::vector<RegisterSetInfo>& sets, QWidget* parent = nullptr);
    std::vector<RegisterSetInfo> Result() const { return m_logic.Result(); }

private:
    void Run(bool (CRegSetLogic::*action)());
    void RunList(bool (CEntryList::*action)());
    void Refresh();

    CRegSetLogic m_logic;
    QLineEdit* m_offset = nullptr;
    QLineEdit* m_name = nullptr;
    QListWidget* m_list = nullptr;
};
