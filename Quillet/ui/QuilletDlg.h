#pragma once

#include "QuilletLogic.h"

#include <QMainWindow>

#include <memory>

class CCommandTable;
class CQtQuilletDialogs;
class CRegisterView;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Quillet's one window: the library tree on the left, the register editor with its drawing on the right,
// the file menu and the tree's context menus. A view over CQuilletLogic.
class CQuilletDlg : public QMainWindow
{
    Q_OBJECT
public:
    // dialogs: the dialogs the commands open (nullptr: the window's own).
    explicit CQuilletDlg(CQuilletDialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~CQuilletDlg() override;

    CQuilletLogic& Logic() { return *m_logic; }
    CCommandTable& Commands() { return *m_commands; }
    QTreeWidget* Tree() const { return m_tree; }
    CRegisterView* View() const { return m_view; }
    // Runs a command as its menu item does; false when it is unknown or disabled.
    bool RunCommand(int32_t id);
    // The context menu of an item kind, built from the command table.
    QMenu* ContextMenu(int32_t itemKind);
    // Brings the tree, the editor's controls and the title up to date with the logic.
    void Refresh();
    // Room for the tree and the whole register drawing.
    QSize sizeHint() const override { return {1340, 700}; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* CreateEditor();
    QWidget* CreateParameters();
    QWidget* CreateBitfield();
    QWidget* CreateValues();
    QLineEdit* Edit(const char* name, std::string CRegisterEditLogic::*text, bool parameter);
    QPushButton* Button(const char* text, const char* name, std::function<void()> action);
    // The window's commands, one row each; the structure commands run through the logic by their id.
    void DeclareCommands();
    void DeclareStructureCommands();
    void ShowProperties();
    static void ShowAbout();
    void BuildMenus();
    void RebuildTree();
    void SelectTreeItem();
    void TreeSelectionChanged();
    void ShowContextMenu(const QPoint& at);
    void RefreshEditor();
    void ApplyFocusRequest();
    void ChooseColor();
    void EditorAction(const std::function<void()>& action);

    std::unique_ptr<CQtQuilletDialogs> m_ownDialogs;
    std::unique_ptr<CQuilletLogic> m_logic;
    CCommandTable* m_commands = nullptr;
    QTreeWidget* m_tree = nullptr;
    CRegisterView* m_view = nullptr;
    QWidget* m_editor = nullptr;
    std::vector<std::pair<QLineEdit*, std::string CRegisterEditLogic::*>> m_edits;
    std::vector<QLineEdit*> m_parameterEdits;
    QLineEdit* m_offset = nullptr;
    QLineEdit* m_localAddr = nullptr;
    QLineEdit* m_rioAddr = nullptr;
    QLabel* m_accessText = nullptr;
    QPushButton* m_selectBits = nullptr;
    QPushButton* m_addField = nullptr;
    QPushButton* m_deleteField = nullptr;
    QPushButton* m_updateField = nullptr;
    QPushButton* m_updateParameters = nullptr;
    QListWidget* m_values = nullptr;
    std::string m_treeKey;
    bool m_refreshing = false;
};
