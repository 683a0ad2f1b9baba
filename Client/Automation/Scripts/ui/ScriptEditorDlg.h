#pragma once

#include "ScriptEditorDlgLogic.h"

#include <QDialog>

class QPlainTextEdit;

// "Script Editor": a macro file's text, written back by Save and Close and checked in a script host of
// the file's language by Check For Errors, which puts the cursor on the line in error.
class CScriptEditorDlg : public QDialog
{
    Q_OBJECT
public:
    CScriptEditorDlg(const std::string& path, const std::string& language, QWidget* parent = nullptr);

    QPlainTextEdit* TextBox() const { return m_text; }
    void CheckForErrors();
    void SaveAndClose();

private:
    CScriptEditorDlgLogic m_logic;
    QPlainTextEdit* m_text = nullptr;
};
