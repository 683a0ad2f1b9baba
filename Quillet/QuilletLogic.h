#pragma once

#include "LibraryTree.h"
#include "QuilletDocument.h"
#include "RegisterEditLogic.h"
#include "StructureCommands.h"

#include <functional>
#include <string>

class CQuilletDialogs;

// What Quillet's window does, without the window: the open library, its tree, the selected item with
// the register editor, the file commands with their save question, and the tree's structure commands.
class CQuilletLogic
{
public:
    explicit CQuilletLogic(CQuilletDialogs& dialogs);

    CQuilletDocument& Document() { return m_document; }
    CRegisterEditLogic& Editor() { return m_editor; }
    CQuilletDialogs& Dialogs() { return m_dialogs; }
    const LibraryTreeNode& Tree() const { return m_tree; }
    const TreeSelection& Selection() const { return m_structure.selection; }
    std::string Title() const { return m_document.Title(); }

    // Called whenever the tree, the selection or the title may have changed.
    void SetChangedHandler(std::function<void()> handler) { m_onChanged = std::move(handler); }

    // Moves the selection; a register item opens in the editor, any other item closes it.
    void Select(const TreeSelection& selection);

    bool New();
    // The open dialog, then Open.
    bool OpenWithDialog();
    bool OpenPath(const std::string& path);
    bool OpenFromCommandLine(const std::string& path);
    bool Save();
    bool SaveToFolder();
    // Before the window closes: pending register edits, then the save question. False keeps it open.
    bool QueryClose();

    // Runs a command of the tree's context menus; false when it changed nothing.
    bool RunStructureCommand(int32_t id);
    // Whether a context-menu command can run now (the paste entries need their clipboard format).
    bool CanRun(int32_t id) const;

private:
    void Rebuild();
    // Selects and opens selection even when it is the one selected.
    void OpenSelection(const TreeSelection& selection);
    void Changed();
    bool Reopened(bool opened);
    bool DispatchStructure(int32_t id);

    CQuilletDialogs& m_dialogs;
    CQuilletDocument m_document;
    CRegisterEditLogic m_editor;
    CStructureCommands m_structure;
    LibraryTreeNode m_tree;
    std::function<void()> m_onChanged;
};
