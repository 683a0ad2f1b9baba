/*
 * Runs the tree's commands on blocks, registers and register sets, with selection naming the
 * target. Commands look it up through SelectedBlock or SelectedRegister, ask or open a dialog
 * where needed, and give false when they are cancelled, refused or have nothing to act on. A block
 * lives in the library and as a TOC entry of the index under one name, so PlaceBlock, EditBlock
 * and RemoveBlock change the two together. ReplaceSets and RemoveSets add and strip a prefix on
 * the register names as a block gains its first sets or loses them all.
 */
#include "StructureCommands.h"

#include "Clipboard.h"
#include "FieldOverlap.h"
#include "QuilletDialogs.h"
#include "QuilletDocument.h"
#include "QuilletTexts.h"
#include "RegSetLogic.h"

namespace
{
// Three characters long, which RemoveSets relies on when it erases 3.
constexpr const char* kSetPrefix = "%s ";

std::string TrimLeadingBlanks(const std::string& text)
{
    // Text of blanks alone becomes empty, so CheckNewName refuses it; trailing blanks stay.
    const size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::unique_ptr<CRegister> NewRegister(const std::string& name)
{
    auto reg = std::make_unique<CRegister>();
    reg->SetName(name);
    auto filler = std::make_unique<CBitField>();
    filler->SetBits(0, 31);
    // One reserved field over bits 0 to 31 covers the whole register, matching the 32 bits that
    // NewBlockAt gives a block.
    filler->MakeReserved();
    reg->AddBitField(std::move(filler));
    return reg;
}
} // namespace

bool CStructureCommands::Ask(const std::string& question) const
{
    return QuilletMessage(question, MB_YESNO) == IDYES;
}

bool CStructureCommands::ClipboardHas(const char* format)
{
    return GetClipboard().HasFormat(format);
}

CRegisterBlock* CStructureCommands::SelectedBlock() const
{
    // Looked up by name on every call, so a command that renames or removes a block must update
    // selection as well. With a register or set selected this is the block that holds it.
    return selection.kind == kItemRoot ? nullptr : m_document.Library()->FindBlock(selection.blockName);
}

CRegister* CStructureCommands::SelectedRegister() const
{
    const CRegisterBlock* block = SelectedBlock();
    return block && selection.kind == kItemRegister ? block->GetRegister(selection.registerIndex) : nullptr;
}

bool CStructureCommands::NameTaken(const std::string& name, const std::string& except) const
{
    if (name == except)
        return false;
    // Both places are searched, since a name in either would clash when the block is added to the
    // two.
    return m_document.Library()->FindBlock(name) != nullptr || m_document.Index()->FindTOCEntry(name) >= 0;
}

bool CStructureCommands::CheckNewName(const std::string& name, const std::string& except) const
{
    if (name.empty())
    {
        QuilletMessage("A register block needs a name.");
        return false;
    }
    if (NameTaken(name, except))
    {
        QuilletMessage("The library already has a register block named '" + name + "'.");
        return false;
    }
    return true;
}

std::string CStructureCommands::FreeBlockName(const std::string& name) const
{
    if (!name.empty() && !NameTaken(name, {}))
        return name;
    // Counting starts at 2 and takes the first free number: with "UART" and "UART (2)" present,
    // another "UART" becomes "UART (3)".
    for (int n = 2;; ++n)
    {
        const std::string candidate = name + " (" + std::to_string(n) + ")";
        if (!NameTaken(candidate, {}))
            return candidate;
    }
}

bool CStructureCommands::EditIdentity()
{
    CDeviceInfo& index = *m_document.Index();
    PEInformation info{m_document.DeviceId(), m_document.VendorId(), index.GetCommonName(),
                       index.GetPEType()};
    if (!m_dialogs.EditPEInformation(info))
        return false;
    m_document.SetIdentity(info);
    selection = {};
    return true;
}

bool CStructureCommands::PlaceBlock(std::unique_ptr<CRegisterBlock> block, int32_t tocIndex)
{
    // Copied because block is moved away below. The index goes first as it can refuse, and the
    // library is then still untouched.
    const std::string name = block->GetName();
    if (m_document.Index()->InsertTOCEntry(tocIndex, name, kTOCTypeRegister) < 0)
        return false;
    m_document.Library()->AddBlock(std::move(block));
    selection = {kItemBlock, name, -1};
    return true;
}

bool CStructureCommands::NewBlockAt(int32_t tocIndex)
{
    RegisterBlockValues values{"Enter name", false, false};
    if (!m_dialogs.EditRegisterBlock(values))
        return false;
    const std::string name = TrimLeadingBlanks(values.name);
    if (!CheckNewName(name, {}))
        return false;
    auto block = std::make_unique<CRegisterBlock>();
    block->SetName(name);
    block->SetNumRegisterBits(32);
    block->SetBitOrder(values.msbHi);
    block->SetMemSpace(values.ioSpace);
    return PlaceBlock(std::move(block), tocIndex);
}

bool CStructureCommands::AddBlock()
{
    return NewBlockAt(-1);
}

bool CStructureCommands::InsertBlock()
{
    const int32_t at = m_document.Index()->FindTOCEntry(selection.blockName);
    return at >= 0 && NewBlockAt(at);
}

bool CStructureCommands::EditBlock()
{
    CRegisterBlock* block = SelectedBlock();
    if (block == nullptr)
        return false;
    // Taken before SetName, because the index entry is still filed under it further down.
    const std::string oldName = block->GetName();
    RegisterBlockValues values{oldName, block->GetBitOrder(), block->GetMemSpace()};
    if (!m_dialogs.EditRegisterBlock(values))
        return false;
    const std::string name = TrimLeadingBlanks(values.name);
    if (!CheckNewName(name, oldName))
        return false;
    block->SetName(name);
    block->SetBitOrder(values.msbHi);
    block->SetMemSpace(values.ioSpace);
    m_document.Index()->SetTOCEntryName(m_document.Index()->FindTOCEntry(oldName), name);
    for (int32_t i = 0; i < block->GetNumRegisters(); ++i)
    {
        // Each register keeps its own copy of both flags, so they have to follow the block.
        block->GetRegister(i)->SetMemSpace(values.ioSpace);
        block->GetRegister(i)->SetBitOrder(values.msbHi);
    }
    selection.blockName = name;
    return true;
}

void CStructureCommands::RemoveBlock(std::string name)
{
    // Worked out while the item is still in the tree. name is taken by value because the caller's
    // string may belong to the block that the library removes next, and the index needs it
    // afterwards.
    const TreeSelection next = SelectionAfterRemoval(BuildLibraryTree(m_document), selection);
    m_document.Library()->RemoveBlock(name);
    m_document.Index()->DeleteTOCEntry(name);
    selection = next;
}

bool CStructureCommands::CopyBlock()
{
    const CRegisterBlock* block = SelectedBlock();
    return block && block->CopyToClipboard(kRegisterBlockFormat);
}

bool CStructureCommands::CutBlock()
{
    const CRegisterBlock* block = SelectedBlock();
    if (block == nullptr || !Ask("Cut register block '" + block->GetName() + "'?"))
        return false;
    // The block leaves the library only once it is safe on the clipboard.
    if (!block->CopyToClipboard(kRegisterBlockFormat))
    {
        QuilletMessage("The register block could not be put on the clipboard; it stays in the library.");
        return false;
    }
    RemoveBlock(block->GetName());
    return true;
}

bool CStructureCommands::DeleteBlock()
{
    const CRegisterBlock* block = SelectedBlock();
    if (block == nullptr || !Ask("Delete register block '" + block->GetName() + "'?"))
        return false;
    RemoveBlock(block->GetName());
    return true;
}

bool CStructureCommands::PasteBlock()
{
    int32_t at = -1;
    // At the root at stays -1; otherwise the paste goes to the selected block's index position,
    // and a block missing from the index stops it before the clipboard is read.
    if (selection.kind != kItemRoot && (at = m_document.Index()->FindTOCEntry(selection.blockName)) < 0)
        return false;
    auto block = std::make_unique<CRegisterBlock>();
    if (!block->PasteFromClipboard(kRegisterBlockFormat))
        return false;
    // Pasting a block beside its original would clash, so the name is made free before PlaceBlock
    // uses it.
    block->SetName(FreeBlockName(TrimLeadingBlanks(block->GetName())));
    return PlaceBlock(std::move(block), at);
}

bool CStructureCommands::PlaceRegister(std::unique_ptr<CRegister> reg)
{
    CRegisterBlock* block = SelectedBlock();
    if (block == nullptr)
        return false;
    reg->SetBitOrder(block->GetBitOrder());
    reg->SetMemSpace(block->GetMemSpace());
    const int32_t at = selection.kind == kItemRegister ? selection.registerIndex : -1;
    if (!block->InsertRegister(at, std::move(reg)))
        return false;
    // Follows the new register to index at + 1: with register 2 selected that is 3, with the block
    // itself selected it is 0.
    selection = {kItemRegister, block->GetName(), at + 1};
    return true;
}

bool CStructureCommands::InsertRegister()
{
    const CRegisterBlock* block = SelectedBlock();
    if (block == nullptr)
        return false;
    // Every register of a repeated block carries the set-name prefix, also one inserted from the block.
    return PlaceRegister(NewRegister(block->GetNumRegisterSets() > 0 ? "%s ?" : "?"));
}

bool CStructureCommands::PasteRegister()
{
    auto reg = std::make_unique<CRegister>();
    if (SelectedBlock() == nullptr || !reg->PasteFromClipboard(kRegisterFormat))
        return false;
    return PlaceRegister(std::move(reg));
}

void CStructureCommands::RemoveSelectedRegister()
{
    // The callers must have checked that a register is selected, as both lookups below are used
    // without a test. The next selection is computed while the register is still in the tree.
    const TreeSelection next = SelectionAfterRemoval(BuildLibraryTree(m_document), selection);
    SelectedBlock()->DeleteRegister(SelectedRegister());
    selection = next;
}

bool CStructureCommands::CopyRegister()
{
    const CRegister* reg = SelectedRegister();
    return reg && reg->CopyToClipboard(kRegisterFormat);
}

bool CStructureCommands::CutRegister()
{
    const CRegister* reg = SelectedRegister();
    if (reg == nullptr || !Ask("Cut register '" + reg->GetName() + "'?"))
        return false;
    if (!reg->CopyToClipboard(kRegisterFormat))
    {
        QuilletMessage("The register could not be put on the clipboard; it stays in the library.");
        return false;
    }
    RemoveSelectedRegister();
    return true;
}

bool CStructureCommands::DeleteRegister()
{
    const CRegister* reg = SelectedRegister();
    if (reg == nullptr || !Ask("Delete register '" + reg->GetName() + "'?"))
        return false;
    RemoveSelectedRegister();
    return true;
}

void CStructureCommands::ReplaceSets(CRegisterBlock& block, const std::vector<RegisterSetInfo>& sets)
{
    // Read before the old sets are deleted, because it decides on the prefix: only a block that
    // had none gets it, so "CSR" becomes "%s CSR" once and not again at the next edit.
    const bool hadSets = block.GetNumRegisterSets() > 0;
    if (sets.empty())
    {
        // An empty list means removal, and with no sets before there is nothing to do.
        if (hadSets)
            RemoveSets(block);
        return;
    }
    // sets must not refer to the block's own list, which is emptied here; SetsOf hands out copies.
    block.DeleteAllRegisterSets();
    for (const RegisterSetInfo& set : sets)
        block.AddRegisterSet(std::make_unique<RegisterSetInfo>(set));
    if (!hadSets)
        for (int32_t i = 0; i < block.GetNumRegisters(); ++i)
            block.GetRegister(i)->SetName(kSetPrefix + block.GetRegister(i)->GetName());
    selection = {kItemRegisterSet, block.GetName(), -1};
}

void CStructureCommands::RemoveSets(CRegisterBlock& block)
{
    block.DeleteAllRegisterSets();
    for (int32_t i = 0; i < block.GetNumRegisters(); ++i)
    {
        std::string name = block.GetRegister(i)->GetName();
        // Finds the first occurrence wherever it stands, so "%s CSR" becomes "CSR"; a name without
        // it is kept.
        const size_t at = name.find(kSetPrefix);
        if (at != std::string::npos)
            name.erase(at, 3);
        block.GetRegister(i)->SetName(name);
    }
    selection = {kItemBlock, block.GetName(), -1};
}

bool CStructureCommands::AddRegisterSet()
{
    // On a block that already repeats, this edits the same list rather than adding a second prefix.
    return EditRegisterSet();
}

bool CStructureCommands::EditRegisterSet()
{
    CRegisterBlock* block = SelectedBlock();
    if (block == nullptr)
        return false;
    std::vector<RegisterSetInfo> sets = CRegSetLogic::SetsOf(*block);
    if (!m_dialogs.EditRegisterSets(sets))
        return false;
    // Confirming an emptied list removes the sets and still returns true.
    ReplaceSets(*block, sets);
    return true;
}

bool CStructureCommands::CopyRegisterSet()
{
    const CRegisterBlock* block = SelectedBlock();
    return block && block->CopyRegisterSetsToClipboard(kRegisterSetFormat);
}

bool CStructureCommands::CutRegisterSet()
{
    CRegisterBlock* block = SelectedBlock();
    // With no sets the command ends before the question is asked.
    if (block == nullptr || block->GetNumRegisterSets() == 0 || !Ask("Cut register set?"))
        return false;
    if (!block->CopyRegisterSetsToClipboard(kRegisterSetFormat))
    {
        QuilletMessage("The register set could not be put on the clipboard; it stays in the library.");
        return false;
    }
    RemoveSets(*block);
    return true;
}

bool CStructureCommands::DeleteRegisterSet()
{
    CRegisterBlock* block = SelectedBlock();
    if (block == nullptr || block->GetNumRegisterSets() == 0 || !Ask("Delete register set?"))
        return false;
    RemoveSets(*block);
    return true;
}

bool CStructureCommands::PasteRegisterSet()
{
    CRegisterBlock* block = SelectedBlock();
    if (block == nullptr)
        return false;
    if (block->GetNumRegisterSets() > 0 && !Ask("Do you want to overwrite the existing register set?"))
        return false;
    // Read into a block of its own first: a clipboard that cannot be read leaves the sets as they were.
    CRegisterBlock read;
    if (!read.PasteRegisterSetsFromClipboard(kRegisterSetFormat) || read.GetNumRegisterSets() == 0)
        return false;
    // read has at least one set here, so this replaces the list and never takes the removal path.
    ReplaceSets(*block, CRegSetLogic::SetsOf(read));
    return true;
}
