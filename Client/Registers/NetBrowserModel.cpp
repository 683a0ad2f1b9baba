/*
 * Builds the network browser's tree from the PE list and the register libraries, and searches it.
 * Refresh creates only the PE items; Fill makes the children of an item once, on demand, by its
 * kind. Items carry indexes, not pointers, to what they show, so the PE, library and register are
 * looked up again on each use. Search walks the tree with Next, which fills items as it reaches
 * them, and tests each with Matches. RegistersUnder fills in the same way to collect the registers
 * below an item.
 */
#include "NetBrowserModel.h"

#include "NumberNotation.h"
#include "PEList.h"
#include "RegisterInfo.h"
#include "RegisterLibrarySource.h"
#include "RoutingTable.h"
#include "StringPrintf.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace
{
// Upper limit on the port items made per switch and per multicast mask.
constexpr int32_t kMaxPorts = 256;
// Bounds the walk in Search; reaching it ends in "Not found."
constexpr size_t kMaxSearchSteps = 50'000'000;

std::string Upper(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a signed char above 7Fh would give.
    for (char& ch : text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

// True only when neither the unknown nor the null flag is set; other PEs get no item in the tree.
bool Identified(const CPEPrimitive& pe)
{
    return (pe.TypeFlags & (CPEPrimitive::kUnknown | CPEPrimitive::kNull)) == 0;
}
} // namespace

// Replacing the root destroys all earlier items, so any BrowserNode pointer held from before is
// invalid afterwards. The list is kept by pointer and must outlive its use here; passing null
// empties the tree.
void CNetBrowserModel::Refresh(const CPEList* pes)
{
    m_pes = pes;
    m_root = BrowserNode();
    m_root.filled = true;
    if (!pes)
        return;
    for (const auto& pe : *pes)
    {
        if (!pe || !Identified(*pe))
            continue;
        BrowserNode* node = m_root.AddChild(
            BrowserNode::kPE, StringPrintf("Node %d %s", pe->GetID() + 1, pe->CommonName.c_str()));
        // The root has no PE, so the ID that AddChild copied is -1 and has to be set here.
        // Everything below inherits it, which is how deeper items find their PE.
        node->peId = pe->GetID();
        node->image = ImageForSymbol(pe->Symbol);
    }
}

const CPEPrimitive* CNetBrowserModel::FindPE(int32_t peId) const
{
    return m_pes ? m_pes->FindByID(peId) : nullptr;
}

BrowserNode* CNetBrowserModel::FindPENode(int32_t peId)
{
    for (auto& child : m_root.children)
        if (child->peId == peId)
            return child.get();
    return nullptr;
}

// Null when the PE is no longer in the list, so callers check before using the result.
const CRegisterInfo* CNetBrowserModel::LibraryOf(int32_t peId) const
{
    const CPEPrimitive* pe = FindPE(peId);
    return pe ? m_libraries.GetRegisterLibrary(pe->DeviceID, pe->VendorID,
                                               (pe->TypeFlags & CPEPrimitive::kSwitch) != 0)
              : nullptr;
}

// Maps a PE's symbol to an image index; symbols not listed share image 5.
int32_t CNetBrowserModel::ImageForSymbol(const std::string& symbol)
{
    if (symbol == "br-mem" || symbol == "br-reg")
        return 0;
    if (symbol == "ep-mem" || symbol == "ep-reg")
        return 1;
    if (symbol == "mem-reg")
        return 2;
    if (symbol == "null-reg")
        return 3;
    if (symbol == "sep-mem" || symbol == "sep-reg" || symbol == "sw-mem" || symbol == "sw-reg")
        return 4;
    return 5;
}

// Binary is asked for at the full ID width, 16 or 8 digits. Bases other than 2 and 16 give
// decimal: 255 is "FFh" in base 16 and "255" in base 10.
std::string CNetBrowserModel::DestIDText(uint16_t destId, bool largeIds, int32_t base)
{
    if (base == 2)
        return DwordToBinaryText(destId, largeIds ? 16 : 8) + "b";
    if (base == 16)
        return StringPrintf("%Xh", destId);
    return StringPrintf("%d", destId);
}

// Exact once the item is filled. Before that it goes by kind alone, so the tree can offer to
// expand an item without building its children; such an item may turn out to be empty.
bool CNetBrowserModel::MayHaveChildren(const BrowserNode& node) const
{
    if (node.filled)
        return !node.children.empty();
    return node.kind != BrowserNode::kRegister && node.kind != BrowserNode::kRoute &&
           node.kind != BrowserNode::kProprietaryNote;
}

void CNetBrowserModel::Fill(BrowserNode& node)
{
    if (node.filled)
        return;
    // Set before the work, so an item that yields no children is not tried again. It stays empty
    // until Refresh rebuilds the tree.
    node.filled = true;
    switch (node.kind)
    {
    case BrowserNode::kPE:
        return FillPE(node);
    case BrowserNode::kRegistersFolder:
        return FillRegisters(node);
    case BrowserNode::kBlock:
        return FillBlock(node);
    case BrowserNode::kSet:
        return FillSet(node);
    case BrowserNode::kRoutingFolder:
        return FillRouting(node);
    case BrowserNode::kTable:
        return FillTable(node);
    case BrowserNode::kMulticastFolder:
        return FillMulticast(node);
    default:
        return;
    }
}

void CNetBrowserModel::FillPE(BrowserNode& node)
{
    node.AddChild(BrowserNode::kRegistersFolder, "Registers");
    const CPEPrimitive* pe = FindPE(node.peId);
    // Only switches get the routing and multicast folders.
    if (pe && (pe->TypeFlags & CPEPrimitive::kSwitch))
    {
        node.AddChild(BrowserNode::kRoutingFolder, "Routing Tables");
        node.AddChild(BrowserNode::kMulticastFolder, "Multicast");
    }
}

void CNetBrowserModel::FillRegisters(BrowserNode& node)
{
    const CRegisterInfo* library = LibraryOf(node.peId);
    for (int32_t b = 0; library && b < library->GetNumBlocks(); ++b)
    {
        BrowserNode* block = node.AddChild(BrowserNode::kBlock, library->GetBlock(b)->GetName());
        // Set on the block item so that the sets and registers created under it inherit the index
        // and title.
        block->block = b;
        block->blockName = block->text;
    }
}

void CNetBrowserModel::FillBlock(BrowserNode& node)
{
    const CRegisterInfo* library = LibraryOf(node.peId);
    CRegisterBlock* block = library ? library->GetBlock(node.block) : nullptr;
    if (!block)
        return;
    // A block without sets holds its registers directly, and -1 marks that no set applies.
    // Otherwise each set item later lists the block's registers again at its own offset.
    if (block->GetNumRegisterSets() == 0)
        return AddRegisters(node, node.block, -1);
    for (int32_t s = 0; s < block->GetNumRegisterSets(); ++s)
    {
        BrowserNode* set = node.AddChild(BrowserNode::kSet, block->GetRegisterSet(s)->name);
        set->set = s;
        set->blockName = node.blockName + " " + set->text;
    }
}

void CNetBrowserModel::FillSet(BrowserNode& node)
{
    AddRegisters(node, node.block, node.set);
}

// Adds one item per register of the block. With a set, the name is built with the set's name and
// the set's offset is added: a register at 40h in a set at 100h gets offset 140h.
void CNetBrowserModel::AddRegisters(BrowserNode& parent, int32_t blockIndex, int32_t setIndex)
{
    const CRegisterInfo* library = LibraryOf(parent.peId);
    CRegisterBlock* block = library ? library->GetBlock(blockIndex) : nullptr;
    if (!block)
        return;
    const RegisterSetInfo* set = setIndex >= 0 ? block->GetRegisterSet(setIndex) : nullptr;
    for (int32_t r = 0; r < block->GetNumRegisters(); ++r)
    {
        const CRegister* reg = block->GetRegister(r);
        BrowserNode* item =
            parent.AddChild(BrowserNode::kRegister, reg->GetDisplayName(set ? set->name : ""));
        // The index within the block, the same in each set, which is what RegisterOf passes to
        // GetRegister.
        item->reg = r;
        item->offset = reg->GetOffset() + (set ? set->offset : 0);
        item->filled = true;
    }
}

// Table items use reg for the port number, with -1 for the single table shared by all ports;
// FillTable chooses the table by that sign.
void CNetBrowserModel::FillRouting(BrowserNode& node)
{
    const CPEPrimitive* pe = FindPE(node.peId);
    if (!pe)
        return;
    if (!pe->HasPerPortRoutingTables)
    {
        node.AddChild(BrowserNode::kTable, "All Ports")->reg = -1;
        return;
    }
    for (int32_t port = 0; port < std::min<int32_t>(pe->NumLocalPorts, kMaxPorts); ++port)
        node.AddChild(BrowserNode::kTable, StringPrintf("Port %d", port))->reg = port;
}

void CNetBrowserModel::FillTable(BrowserNode& node)
{
    const CPEPrimitive* pe = FindPE(node.peId);
    if (!pe)
        return;
    const CRoutingTable* table = node.reg < 0 ? pe->GetRoutingTable(0) : pe->GetInputTable(node.reg);
    // The default port comes first, with "?" in place of a destination ID, and is listed even when
    // there is no table.
    if (pe->HasDefaultPort())
        node.AddChild(BrowserNode::kRoute, StringPrintf("  ? >> %d", pe->GetDefaultPort()))->filled = true;
    for (int32_t i = 0; table && i < table->GetRouteCount(); ++i)
    {
        const CRouteEntry* entry = table->EntryAt(i);
        std::string id = DestIDText(entry->DestID, pe->UseLongIDs, GetDefaultBase());
        // The entry type selects the wording. A type outside these three leaves the format null,
        // and the entry is not listed.
        const char* format = entry->Type == CRouteEntry::kMulticastRoute ? "  %s >> Mask %d"
                             : entry->Type == CRouteEntry::kSpecialRoute ? "  %s >> Special %d"
                             : entry->Type == CRouteEntry::kPortRoute    ? "  %s >> %d"
                                                                         : nullptr;
        if (format)
            node.AddChild(BrowserNode::kRoute, StringPrintf(format, id.c_str(), entry->Port))->filled = true;
    }
}

// Gives the reason multicast cannot be used on this switch, or an empty string when nothing stands
// against it. The order matters: the other flags mean something only once the capabilities are
// known. Per-port association is enough, even when another model is supported as well.
std::string CNetBrowserModel::MulticastRefusal(const CPEPrimitive& pe)
{
    const CMulticastInfo& info = pe.Multicast;
    if (!info.CapsKnown)
        return "There is no multicast support information stored for the PE that you have selected.\n\n"
               "Please connect and try again.\n";
    if (!info.SupportsMulticast)
        return "This switch does not support multicast.";
    if (!info.PerPortAssociation && info.SimpleAssociation)
        return "Simple Association Multipath model is currently not supported.\n";
    if (!info.PerPortAssociation && info.BlockAssociation)
        return "Block Association Multipath model is currently not supported.\n";
    return {};
}

void CNetBrowserModel::FillMulticast(BrowserNode& node)
{
    const CPEPrimitive* pe = FindPE(node.peId);
    if (!pe)
        return;
    const CMulticastInfo& info = pe->Multicast;
    // Items here are built complete and marked filled at once, because Fill has no case for
    // kMulticastInfo.
    auto leaf = [](BrowserNode& parent, const std::string& text)
    { parent.AddChild(BrowserNode::kMulticastInfo, text)->filled = true; };
    BrowserNode* caps = node.AddChild(BrowserNode::kMulticastInfo, "Capabilities");
    caps->filled = true;
    // The three flags and two counts are listed only for a switch known to support multicast;
    // otherwise a single line says why they are absent.
    if (!info.CapsKnown)
        leaf(*caps, "Unknown");
    else if (!info.SupportsMulticast)
        leaf(*caps, "Multicast NOT supported");
    else
    {
        leaf(*caps,
             info.SimpleAssociation ? "Simple Association supported" : "Simple Association NOT supported");
        leaf(*caps,
             info.BlockAssociation ? "Block Association supported" : "Block Association NOT supported");
        leaf(*caps, info.PerPortAssociation ? "Per-port Association supported"
                                            : "Per-port Association NOT supported");
        leaf(*caps, StringPrintf("%d associations per mask", info.MaxAssociationsPerMask));
        leaf(*caps, StringPrintf("%d masks", info.MaxMasks));
    }
    // Masks are listed from what is stored, whatever the capabilities above say.
    for (int m = 0; m < info.GetMaskCount(); ++m)
    {
        const CMulticastMask* mask = info.GetMask(m);
        BrowserNode* item = node.AddChild(BrowserNode::kMulticastInfo, StringPrintf("Mask %d", mask->MaskID));
        item->filled = true;
        BrowserNode* ports = item->AddChild(BrowserNode::kMulticastInfo, "Ports");
        ports->filled = true;
        for (size_t p = 0; p < std::min<size_t>(mask->Ports.size(), kMaxPorts); ++p)
            leaf(*ports, StringPrintf("Port %d", mask->Ports[p]));
        BrowserNode* ids = item->AddChild(BrowserNode::kMulticastInfo, "Destination IDs");
        ids->filled = true;
        for (int32_t id : mask->DestIDs)
            leaf(*ids, StringPrintf("Dest %d", id));
    }
}

// Null for items that are not registers, or when the PE, its library or the block cannot be found.
const CRegister* CNetBrowserModel::RegisterOf(const BrowserNode& node) const
{
    if (node.kind != BrowserNode::kRegister)
        return nullptr;
    const CRegisterInfo* library = LibraryOf(node.peId);
    CRegisterBlock* block = library ? library->GetBlock(node.block) : nullptr;
    return block ? block->GetRegister(node.reg) : nullptr;
}

// Collects in tree order and fills items on the way, so the branches need not have been expanded.
// Called on a PE, it returns the registers of all its blocks and sets.
std::vector<BrowserNode*> CNetBrowserModel::RegistersUnder(BrowserNode& node)
{
    std::vector<BrowserNode*> out;
    if (node.kind == BrowserNode::kRegister)
        return {&node};
    // No registers lie below these kinds, so returning here avoids building their children for
    // nothing.
    if (node.kind == BrowserNode::kRoutingFolder || node.kind == BrowserNode::kTable ||
        node.kind == BrowserNode::kMulticastFolder || node.kind == BrowserNode::kMulticastInfo)
        return out;
    Fill(node);
    for (auto& child : node.children)
        for (BrowserNode* reg : RegistersUnder(*child))
            out.push_back(reg);
    return out;
}

// Steps in the order of a fully expanded tree: first child, else next sibling, else the next
// sibling of the nearest ancestor that has one. After the last item under Node 1 comes Node 2;
// after the last item of the tree comes null.
BrowserNode* CNetBrowserModel::Next(BrowserNode* node)
{
    // Needed before the children are looked at, as an item not yet expanded would pass for a leaf
    // and its branch would be skipped.
    Fill(*node);
    if (!node->children.empty())
        return node->children.front().get();
    while (node && node->parent)
    {
        auto& siblings = node->parent->children;
        size_t index = static_cast<size_t>(node->IndexInParent());
        if (index + 1 < siblings.size())
            return siblings[index + 1].get();
        node = node->parent;
    }
    return nullptr;
}

// Several codes share a text, and codes without a case give "Unknown error".
std::string CNetBrowserModel::RegexErrorText(int code)
{
    switch (code)
    {
    case std::regex_constants::error_space:
    case std::regex_constants::error_stack:
        return "Out of memory";
    case std::regex_constants::error_brace:
    case std::regex_constants::error_badbrace:
        return "A closing brace was expected";
    case std::regex_constants::error_paren:
        return "A closing parenthesis was expected";
    case std::regex_constants::error_brack:
        return "A closing bracket was expected";
    case std::regex_constants::error_range:
        return "An invalid range was specified";
    case std::regex_constants::error_backref:
        return "A back reference was made to a group that did not exist";
    case std::regex_constants::error_badrepeat:
        return "A repeat operator (* or +) was applied to an expression that could be empty";
    case std::regex_constants::error_collate:
    case std::regex_constants::error_ctype:
    case std::regex_constants::error_escape:
        return "The input string was invalid";
    default:
        return "Unknown error";
    }
}

// Gathers the texts the options select and succeeds if one of them contains the search text or
// matches the pattern. The error is set only for an invalid pattern, which is how the caller tells
// that from a plain mismatch.
bool CNetBrowserModel::Matches(const SearchOptions& options, const BrowserNode& node,
                               std::string& error) const
{
    std::vector<std::string> fields;
    // Applies to the text of any item, folders and routes included, whereas the fields below exist
    // only for registers.
    if (options.registerNames)
        fields.push_back(node.text);
    const CRegister* reg = RegisterOf(node);
    if (reg && options.groupTitles)
        fields.push_back(node.blockName);
    // Upper-case hex without the "h" suffix: 15Ch is searched as "15C", so with match case on,
    // "15c" does not find it.
    if (reg && options.offsets)
        fields.push_back(StringPrintf("%X", node.offset));
    for (int32_t f = 0; reg && options.bitfields && f < reg->GetNumBitFields(); ++f)
        fields.push_back(reg->GetBitField(f)->GetName());
    if (options.regex)
    {
        try
        {
            auto flags =
                std::regex::ECMAScript | (options.matchCase ? std::regex::flag_type{} : std::regex::icase);
            std::regex pattern(options.text, flags);
            // regex_search accepts a match anywhere in the field; a pattern needs ^ and $ to cover
            // all of it.
            return std::any_of(fields.begin(), fields.end(),
                               [&](const std::string& field) { return std::regex_search(field, pattern); });
        }
        catch (const std::regex_error& e)
        {
            error = RegexErrorText(e.code());
            return false;
        }
    }
    // Without match case, both sides are converted to upper case before the comparison.
    std::string wanted = options.matchCase ? options.text : Upper(options.text);
    return std::any_of(
        fields.begin(), fields.end(),
        [&](const std::string& field)
        { return (options.matchCase ? field : Upper(field)).find(wanted) != std::string::npos; });
}

// Starts after the given item, or at the top when there is none, and goes round the tree until it
// is back where it began. The item must belong to the current tree, because coming back to it is
// what ends the walk.
BrowserNode* CNetBrowserModel::Search(const SearchOptions& options, BrowserNode* from, std::string& status)
{
    if (options.text.empty())
    {
        status = "No search string provided.";
        return nullptr;
    }
    if (!options.registerNames && !options.groupTitles && !options.offsets && !options.bitfields)
    {
        status = "Nothing to search.";
        return nullptr;
    }
    BrowserNode* start = from ? from : &m_root;
    BrowserNode* node = start;
    for (size_t step = 0; step < kMaxSearchSteps; ++step)
    {
        node = Next(node);
        if (!node)
            node = &m_root; // wrap once to the top
        // Tested after the wrap, so a search begun at the root ends here as soon as the last item
        // has been passed.
        if (node == start)
            break;
        // The root is only the wrap point and is not matched itself.
        if (node == &m_root)
            continue;
        std::string error;
        if (Matches(options, *node, error))
        {
            status = "Found.";
            return node;
        }
        // An invalid pattern would fail in the same way on each item, so the first error ends the
        // search and becomes the status.
        if (!error.empty())
        {
            status = error;
            return nullptr;
        }
    }
    status = "Not found.";
    return nullptr;
}
