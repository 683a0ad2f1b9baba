#pragma once

#include "ScriptRunDlgLogic.h"

#include <QWidget>

#include <memory>

class CCommandTable;
class QPlainTextEdit;
class QPushButton;

// "Script Output": edits, loads, saves and runs a simple script against one PE and shows what the run
// printed. Modeless; closing it (after the question about a changed script) destroys it.
class CScriptRunDlg : public QWidget
{
    Q_OBJECT
public:
    enum Command : int32_t
    {
        kNew = 57600,
        kOpen = 57601,
        kClose = 57602,
        kSave = 57603,
        kSaveAs = 33119,
        kGo = 33129,
        kCopyResults = 1360,
        kClearResults = 1382
    };

    explicit CScriptRunDlg(CRioHal& hal, QWidget* parent = nullptr);
    ~CScriptRunDlg() override;

    CScriptRunDlgLogic& Logic() { return m_logic; }
    void SetScript(const std::string& text);
    CCommandTable& Commands() { return *m_commands; }
    QPlainTextEdit* ScriptBox() const { return m_script; }
    QPlainTextEdit* OutputBox() const { return m_output; }
    // The logic's state into the boxes and the title.
    void Sync();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The window's commands, one row each.
    void DeclareCommands();
    void Go();
    void CopyResults();
    void ClearResults();
    void SelectLine(int32_t line);

    CScriptRunDlgLogic m_logic;
    std::unique_ptr<CCommandTable> m_commands;
    QPlainTextEdit* m_script = nullptr;
    QPlainTextEdit* m_output = nullptr;
};
