#pragma once

#include "ScriptSetupDlgLogic.h"

#include <QDialog>

#include <functional>
#include <map>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// "Manage Scripts": the loaded script files, the macros bound to the Tools menu and the macros bound to
// program events, for the global lists or the map's own. OK keeps what was changed.
class CScriptSetupDlg : public QDialog
{
    Q_OBJECT
public:
    // Opens the editor on a script file (modal); the default shows CScriptEditorDlg.
    using EditFile =
        std::function<void(QWidget* parent, const std::string& path, const std::string& language)>;

    explicit CScriptSetupDlg(QWidget* parent = nullptr);

    void SetScriptLists(CMenuScriptList* globalMenus, CEventScriptList* globalEvents,
                        CMenuScriptList* mapMenus, CEventScriptList* mapEvents);
    void SetEditFile(EditFile edit) { m_edit = std::move(edit); }
    CScriptSetupDlgLogic& Logic() { return m_logic; }
    QPushButton* Button(int32_t id) const;
    QLineEdit* LabelEdit() const { return m_label; }
    QComboBox* MenuProcedures() const { return m_menuProcedures; }
    QComboBox* EventProcedures() const { return m_eventProcedures; }
    QTreeWidget* MenuMacros() const { return m_menuMacros; }
    QTreeWidget* EventMacros() const { return m_eventMacros; }
    QListWidget* ScriptFiles() const { return m_files; }
    QRadioButton* MapSpecific() const { return m_mapSpecific; }
    // The logic's state into the widgets.
    void Refresh();

    void accept() override;

private:
    QWidget* MakeFilesGroup();
    QWidget* MakeMenuGroup();
    QWidget* MakeEventGroup();
    QPushButton* AddButton(int32_t id, const char* text, std::function<void()> action);
    void FillProcedures();

    CScriptSetupDlgLogic m_logic;
    EditFile m_edit;
    std::map<int32_t, QPushButton*> m_buttons;
    QRadioButton* m_global = nullptr;
    QRadioButton* m_mapSpecific = nullptr;
    QListWidget* m_files = nullptr;
    QLineEdit* m_label = nullptr;
    QComboBox* m_menuProcedures = nullptr;
    QComboBox* m_eventProcedures = nullptr;
    QTreeWidget* m_menuMacros = nullptr;
    QTreeWidget* m_eventMacros = nullptr;
};
