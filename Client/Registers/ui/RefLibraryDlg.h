#pragma once

#include "RefLibraryDlgLogic.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Reference Library Settings": the manuals of the device kinds, a view over CRefLibraryDlgLogic.
class CRefLibraryDlg : public QDialog
{
public:
    CRefLibraryDlg(CRefLibraryDlgLogic& logic, QWidget* parent);
    QTreeWidget* List() const { return m_list; }
    QLineEdit* Field(int index) const { return m_fields[index]; }
    QPushButton* AddButton() const { return m_add; }
    void accept() override;

private:
    void Fill();
    void Revalidate();
    void Browse();
    void Activate(int row);

    CRefLibraryDlgLogic& m_logic;
    QTreeWidget* m_list;
    QLineEdit* m_fields[3];
    QPushButton* m_add;
};

// Runs the dialog modally over parent (the frame's "&Reference Library..." command).
void RunRefLibraryDialog(QWidget* parent);
