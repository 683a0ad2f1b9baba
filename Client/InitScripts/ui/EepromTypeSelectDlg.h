#pragma once

#include "EepromTypeSelectDlgLogic.h"

#include <QDialog>

#include <optional>

class QPushButton;
class QTreeWidget;

// "EEPROM Type Selection": the EEPROM types in a list; OK (or "Next" in a sequence) returns the chosen one.
class CEepromTypeSelectDlg : public QDialog
{
    Q_OBJECT
public:
    CEepromTypeSelectDlg(std::vector<CEepromType> types, bool next, QWidget* parent = nullptr);

    const std::optional<CEepromType>& Chosen() const { return m_chosen; }
    QTreeWidget* List() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }

private:
    void OnOk();

    CEepromTypeSelectDlgLogic m_logic;
    QTreeWidget* m_list;
    QPushButton* m_ok;
    std::optional<CEepromType> m_chosen;
};
