#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QPlainTextEdit;

// "Group Properties": a group's name and its description. The caller sets both, runs the dialog and
// reads them back after OK, as typed.
class CGroupPropertiesDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CGroupPropertiesDlg(QWidget* parent = nullptr);

    // Shows the fields; call before the dialog opens.
    void SetFields(const std::string& name, const std::string& description);
    std::string GroupName() const;
    std::string Description() const;
    QLineEdit* NameEdit() const { return m_name; }
    QPlainTextEdit* DescriptionEdit() const { return m_description; }

private:
    QLineEdit* m_name;
    QPlainTextEdit* m_description;
};
