#pragma once

#include "LibraryTree.h"
#include "RegisterSetInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQuilletDialogs;
class CQuilletDocument;
class CRegister;
class CRegisterBlock;

// The clipboard formats, by their registered names.
constexpr const char* kRegisterBlockFormat = "Tarnwick_RegisterBlock";
constexpr const char* kRegisterFormat = "Tarnwick_Register";
constexpr const char* kRegisterSetFormat = "Tarnwick_RegisterSet";

// The commands of the tree's context menus: they change the library's identity, blocks, registers and
// register sets, keep the table of contents in step, and say which item is selected afterwards. Each
// returns true when it changed the library. The library's block names stay unique: a name that is taken
// is refused, and a pasted block that brings one is renamed "X (2)".
class CStructureCommands
{
public:
    CStructureCommands(CQuilletDocument& document, CQuilletDialogs& dialogs)
        : m_document(document), m_dialogs(dialogs)
    {
    }

    // The item the commands work on; set by the window, moved by the commands.
    TreeSelection selection;

    bool EditIdentity();
    // Add Register Block (at the front) from the root; Insert New Register Block after the selected one.
    bool AddBlock();
    bool InsertBlock();
    bool EditBlock();
    bool CutBlock();
    bool CopyBlock();
    bool DeleteBlock();
    // After the selected block, or at the front when the root is selected.
    bool PasteBlock();

    // At the front of the selected block, or after the selected register.
    bool InsertRegister();
    bool PasteRegister();
    bool CutRegister();
    bool CopyRegister();
    bool DeleteRegister();

    bool AddRegisterSet();
    bool EditRegisterSet();
    bool CutRegisterSet();
    bool CopyRegisterSet();
    bool DeleteRegisterSet();
    bool PasteRegisterSet();

    static bool ClipboardHas(const char* format);
    // name, or "name (2)", "name (3)"... : the first that no block of the library has.
    std::string FreeBlockName(const std::string& name) const;

private:
    CRegisterBlock* SelectedBlock() const;
    CRegister* SelectedRegister() const;
    bool NameTaken(const std::string& name, const std::string& except) const;
    bool CheckNewName(const std::string& name, const std::string& except) const;
    // Puts block into the library with its table-of-contents entry after tocIndex (-1: at the front);
    // false, and nothing added, when the table of contents is full.
    bool PlaceBlock(std::unique_ptr<CRegisterBlock> block, int32_t tocIndex);
    bool NewBlockAt(int32_t tocIndex);
    // name by value: it is often the name of the block that goes.
    void RemoveBlock(std::string name);
    bool PlaceRegister(std::unique_ptr<CRegister> reg);
    void RemoveSelectedRegister();
    void ReplaceSets(CRegisterBlock& block, const std::vector<RegisterSetInfo>& sets);
    void RemoveSets(CRegisterBlock& block);
    bool Ask(const std::string& question) const;

    CQuilletDocument& m_document;
    CQuilletDialogs& m_dialogs;
};
