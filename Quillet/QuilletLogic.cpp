#include "QuilletLogic.h"

#include "FileChooser.h"
#include "QuilletCommands.h"
#include "QuilletDialogs.h"

using namespace QuilletCommand;

CQuilletLogic::CQuilletLogic(CQuilletDialogs& dialogs) : m_dialogs(dialogs), m_structure(m_document, dialogs)
{
    m_editor.SetCommitHandler(
        [this]
        {
            m_document.SetModified(true);
            Rebuild();
            Changed();
        });
}

void CQuilletLogic::Rebuild()
{
    m_tree = BuildLibraryTree(m_document);
}

void CQuilletLogic::Changed()
{
    if (m_onChanged)
        m_onChanged();
}

void CQuilletLogic::Select(const TreeSelection& selection)
{
    if (selection == m_structure.selection &&
        (selection.kind != kItemRegister || m_editor.HasWorkingRegister()))
        return;
    OpenSelection(selection);
}

void CQuilletLogic::OpenSelection(const TreeSelection& selection)
{
    m_editor.Close();
    m_structure.selection = FindTreeNode(m_tree, selection) ? selection : TreeSelection{};
    const TreeSelection& s = m_structure.selection;
    CRegisterBlock* block = m_document.IsOpen() ? m_document.Library()->FindBlock(s.blockName) : nullptr;
    if (s.kind == kItemRegister && block != nullptr && block->GetRegister(s.registerIndex) != nullptr)
        m_editor.Open(block->GetRegister(s.registerIndex), *block);
    Changed();
}

bool CQuilletLogic::Reopened(bool opened)
{
    if (!opened)
    {
        // Nothing new was opened: the item that was selected opens in the editor again.
        OpenSelection(m_structure.selection);
        return false;
    }
    m_structure.selection = {};
    Rebuild();
    Changed();
    return true;
}

bool CQuilletLogic::New()
{
    m_editor.Close();
    if (!m_document.SaveCheck())
        return Reopened(false);
    PEInformation info;
    if (!m_dialogs.EditPEInformation(info))
        return Reopened(false);
    m_document.New(info, CQuilletDocument::TemplateFolder());
    return Reopened(true);
}

bool CQuilletLogic::OpenWithDialog()
{
    m_editor.Close();
    if (!m_document.SaveCheck())
        return Reopened(false);
    FileChooserRequest request;
    request.filter = "Tarnwick Library Register Files (*.twr)|*.twr|All Files|*.*||";
    // Only .twr files open, so a name typed without its extension gets that one.
    request.defaultExtension = "twr";
    request.initialPath = m_document.Folder();
    std::string path;
    if (!GetFileChooser().Choose(request, path))
        return Reopened(false);
    return Reopened(m_document.Open(path));
}

bool CQuilletLogic::OpenPath(const std::string& path)
{
    m_editor.Close();
    return Reopened(m_document.Open(path));
}

bool CQuilletLogic::OpenFromCommandLine(const std::string& path)
{
    m_editor.Close();
    return Reopened(m_document.OpenFromCommandLine(path));
}

bool CQuilletLogic::Save()
{
    const bool saved = m_document.Save();
    Changed();
    return saved;
}

bool CQuilletLogic::SaveToFolder()
{
    std::string folder;
    if (!m_document.IsOpen() || !m_dialogs.ChooseFolder(folder))
        return false;
    const bool saved = m_document.SaveToFolder(folder);
    Changed();
    return saved;
}

bool CQuilletLogic::QueryClose()
{
    const TreeSelection selection = m_structure.selection;
    m_editor.Close();
    if (m_document.SaveCheck())
        return true;
    // The window stays open on the register that was being edited.
    Rebuild();
    OpenSelection(selection);
    return false;
}

bool CQuilletLogic::CanRun(int32_t id) const
{
    switch (id)
    {
    case kPasteBlock:
    case kPasteBlockAtFront:
        return CStructureCommands::ClipboardHas(kRegisterBlockFormat);
    case kPasteRegister:
    case kPasteRegisterInBlock:
        return CStructureCommands::ClipboardHas(kRegisterFormat);
    case kPasteRegisterSet:
        return CStructureCommands::ClipboardHas(kRegisterSetFormat);
    default:
        return m_document.IsOpen();
    }
}

bool CQuilletLogic::DispatchStructure(int32_t id)
{
    CStructureCommands& s = m_structure;
    switch (id)
    {
    case kEditIdentity:
        return s.EditIdentity();
    case kAddBlock:
        return s.AddBlock();
    case kInsertBlock:
        return s.InsertBlock();
    case kEditBlock:
        return s.EditBlock();
    case kCutBlock:
        return s.CutBlock();
    case kDeleteBlock:
        return s.DeleteBlock();
    case kPasteBlock:
    case kPasteBlockAtFront:
        return s.PasteBlock();
    case kInsertRegister:
    case kInsertRegisterInBlock:
        return s.InsertRegister();
    case kPasteRegister:
    case kPasteRegisterInBlock:
        return s.PasteRegister();
    case kCutRegister:
        return s.CutRegister();
    case kDeleteRegister:
        return s.DeleteRegister();
    case kAddRegisterSet:
        return s.AddRegisterSet();
    case kEditRegisterSet:
        return s.EditRegisterSet();
    case kCutRegisterSet:
        return s.CutRegisterSet();
    case kDeleteRegisterSet:
        return s.DeleteRegisterSet();
    case kPasteRegisterSet:
        return s.PasteRegisterSet();
    default:
        return false;
    }
}

bool CQuilletLogic::RunStructureCommand(int32_t id)
{
    if (!m_document.IsOpen())
        return false;
    switch (id)
    {
    case kCopyBlock:
        return m_structure.CopyBlock();
    case kCopyRegister:
        return m_structure.CopyRegister();
    case kCopyRegisterSet:
        return m_structure.CopyRegisterSet();
    default:
        break;
    }
    // The editor lets go of its register first: the command may move or delete it.
    const TreeSelection before = m_structure.selection;
    m_editor.Close();
    const bool changed = DispatchStructure(id);
    if (changed)
        m_document.SetModified(true);
    Rebuild();
    OpenSelection(changed ? m_structure.selection : before);
    return changed;
}
