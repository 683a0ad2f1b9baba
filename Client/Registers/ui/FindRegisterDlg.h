#pragma once

#include "FindRegisterLogic.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;

// "Find Registers": the search text with its history, the fields to search and the options, a status
// line and Find Next. Modeless; the browser creates it once and reuses it.
class CFindRegisterDlg : public QDialog
{
    Q_OBJECT
public:
    // search runs the logic's FindNext from the browser's current item and selects what it found.
    using Search = std::function<void(CFindRegisterLogic& logic, const std::string& text)>;
    CFindRegisterDlg(Search search, QWidget* parent);
    void FindNext();
    QComboBox* TextBox() const { return m_text; }
    QLabel* StatusLine() const { return m_status; }
    CFindRegisterLogic& Logic() { return m_logic; }

private:
    void ReadOptions();
    void ShowHistory();

    CFindRegisterLogic m_logic;
    Search m_search;
    QComboBox* m_text;
    QCheckBox* m_names;
    QCheckBox* m_titles;
    QCheckBox* m_offsets;
    QCheckBox* m_bitfields;
    QCheckBox* m_matchCase;
    QCheckBox* m_regex;
    QLabel* m_status;
};
