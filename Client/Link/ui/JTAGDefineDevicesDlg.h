#pragma once

#include <QDialog>

class CJTAGDefineDevicesDlgLogic;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Unsupported JTAG Devices": the list of the user's extra JTAG devices with the fields to add,
// update and delete rows. OK stores the list; Cancel leaves it as it was.
class CJTAGDefineDevicesDlg : public QDialog
{
    Q_OBJECT

public:
    CJTAGDefineDevicesDlg(CJTAGDefineDevicesDlgLogic& logic, QWidget* parent);

    QTreeWidget* List() const { return m_list; }
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* IdEdit() const { return m_id; }
    QLineEdit* IrLengthEdit() const { return m_irLength; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* UpdateButton() const { return m_update; }
    QPushButton* DeleteButton() const { return m_delete; }

    void accept() override;

private:
    void ShowRows();
    void TakeFields();

    CJTAGDefineDevicesDlgLogic& m_logic;
    QTreeWidget* m_list;
    QLineEdit* m_name;
    QLineEdit* m_id;
    QLineEdit* m_irLength;
    QPushButton* m_add;
    QPushButton* m_update;
    QPushButton* m_delete;
};
