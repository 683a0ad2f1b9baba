/*
 * Reads register libraries from XML, keeps their blocks in memory and writes them back. ReadFile
 * hands the bytes to ReadText, which checks the document and builds blocks, registers and fields
 * from the outside in; a null or false from any level refuses the whole text, and blocks join the
 * list only once all have been read. Saving formats the complete text before the file is written.
 * The Read and Format functions mirror each other in element names, bit numbering and address
 * form, so they have to change together. The block list is walked with a single shared cursor.
 */
#include "RegisterInfo.h"

#include "LibraryFileText.h"
#include "SafeFile.h"
#include "StringPrintf.h"
#include "TextEncoding.h"
#include "UserPrompt.h"
#include "XMLHelper.h"

#include <algorithm>
#include <cinttypes>
#include <filesystem>
#include <strings.h>

namespace
{
using BlockList = std::vector<std::unique_ptr<CRegisterBlock>>;

constexpr const char* kBadFormat = "Invalid register library file format.";

bool EqualsNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// Only leading spaces and tabs go; text made of nothing else becomes empty.
std::string TrimLeadingBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first);
}

// "a:b" in either order, or one number.
bool ReadBits(const std::string& text, int32_t& a, int32_t& b)
{
    // Without a colon, substr takes the whole text and second copies it, so "7" gives a = b = 7, a
    // one-bit field.
    const size_t colon = text.find(':');
    std::string first = text.substr(0, colon);
    std::string second = colon == std::string::npos ? first : text.substr(colon + 1);
    const auto trim = [](std::string& s)
    {
        // A part that is all blanks ends up empty: npos makes the first erase take everything, and
        // in the second npos + 1 wraps to 0, which is valid on an empty string.
        s.erase(0, s.find_first_not_of(" \t"));
        s.erase(s.find_last_not_of(" \t") + 1);
    };
    trim(first);
    trim(second);
    return CXMLHelper::ParseDecimalInt(first, a) && CXMLHelper::ParseDecimalInt(second, b);
}

// Digits with an optional sign: a number, however large, as opposed to text that is none.
bool IsDecimalText(const std::string& text)
{
    // Only a single leading sign is skipped. For "-5" the first other character is at 1, so digits
    // start there; "+" alone and "--5" leave digits at 0 and fail on the sign itself.
    const size_t digits = text.find_first_not_of("+-") == 1 ? 1 : 0;
    return text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
}

// A register width as the file gives it: absent or no number at all keeps the fallback (the format's
// rule); a number must lie in 1..32, else the file is refused and why says so.
bool ReadWidth(const std::string* text, const std::string& owner, int32_t& width, std::string& why)
{
    // The caller's width stays as it was, so it must hold the fallback beforehand. "0x20" is not
    // decimal text and keeps the fallback, while "64" and "-4" are numbers and go on to be
    // refused.
    if (text == nullptr || !IsDecimalText(*text))
        return true;
    int32_t value = 0;
    if (CXMLHelper::ParseDecimalInt(*text, value) && value >= 1 && value <= 32)
    {
        width = value;
        return true;
    }
    why = "NumRegisterBits \"" + *text + "\" of " + owner + " is not a register width (1 to 32 bits).";
    return false;
}

// A missing or unreadable colour does not refuse the field; it is drawn white. The file holds no
// alpha, so the top byte is set to opaque: 0x102030 becomes 0xFF102030.
ArgbColor ReadColor(pugi::xml_node field)
{
    std::string text;
    uint64_t rgb = 0;
    if (!CXMLHelper::GetChildText(field, "Color", text) || !CXMLHelper::ParsePrefixedHex(text, 6, rgb))
        return kOpaqueWhite;
    return 0xFF000000u | static_cast<uint32_t>(rgb);
}

// Returns null to refuse the field. The reason is filled in only for bits out of range; in the
// other cases it stays empty and ReadText shows its general message. The register must already
// have its final width and bit order.
std::unique_ptr<CBitField> ReadField(pugi::xml_node node, const CRegister& reg, std::string& why)
{
    auto field = std::make_unique<CBitField>();
    std::string text;
    if (CXMLHelper::GetChildText(node, "Access", text))
        field->SetAccess(text == "R" ? 0 : 1);
    const int32_t width = reg.GetNumBits();
    int32_t a = 0;
    int32_t b = 0;
    if (!CXMLHelper::GetChildText(node, "Bits", text) || !ReadBits(text, a, b))
        return nullptr;
    // Checked before the numbers are flipped, so that the message quotes them as the file has them
    // and SetBits gets no negative position.
    if (a < 0 || b < 0 || a >= width || b >= width)
    {
        std::string name;
        CXMLHelper::GetChildText(node, "Name", name);
        why = "Bits " + text + " of the field \"" + name + "\" in register \"" + reg.GetName() +
              "\" lie beyond its " + std::to_string(width) + " bits.";
        return nullptr;
    }
    // Fields are stored by position from the register's first bit. In a 32-bit register with the
    // bit order set, "31:24" becomes 0 and 7, the first byte row when drawn.
    if (reg.GetBitOrder())
        field->SetBits(width - 1 - a, width - 1 - b);
    else
        field->SetBits(a, b);
    if (!CXMLHelper::GetChildText(node, "Name", text))
        return nullptr;
    field->SetName(text);
    field->SetColor(ReadColor(node));
    // The list is optional, as FormatField writes none for a field without values.
    const pugi::xml_node values = CXMLHelper::SelectChildNode(node, "ValueList");
    for (pugi::xml_node value : CXMLHelper::SelectChildNodes(values, "Value"))
        field->AddValue(CXMLHelper::GetNodeText(value));
    return field;
}

// The register's memory space must be set before this call, as it decides which elements are
// required: ByteOffset alone, or both LocalAddr and RIO_Addr. SetOffset and SetRIOAddr may still
// refuse the value, and that refuses the register.
bool ReadAddress(pugi::xml_node node, CRegister& reg)
{
    std::string text;
    uint64_t value = 0;
    if (!reg.GetMemSpace())
    {
        if (!CXMLHelper::GetChildText(node, "ByteOffset", text) ||
            !CXMLHelper::ParsePrefixedHex(text, 8, value))
            return false;
        return reg.SetOffset(static_cast<uint32_t>(value));
    }
    if (!CXMLHelper::GetChildText(node, "LocalAddr", text) || !CXMLHelper::ParsePrefixedHex(text, 16, value))
        return false;
    reg.SetLocalAddr(value);
    if (!CXMLHelper::GetChildText(node, "RIO_Addr", text) || !CXMLHelper::ParsePrefixedHex(text, 16, value))
        return false;
    return reg.SetRIOAddr(value);
}

std::unique_ptr<CRegister> ReadRegister(pugi::xml_node node, const CRegisterBlock& block, std::string& why)
{
    auto reg = std::make_unique<CRegister>();
    // The block's settings come first because ReadAddress needs the memory space and ReadField the
    // width and bit order.
    reg->SetNumBits(block.GetNumRegisterBits());
    reg->SetBitOrder(block.GetBitOrder());
    reg->SetMemSpace(block.GetMemSpace());
    std::string name;
    if (!ReadAddress(node, *reg) || !CXMLHelper::GetChildText(node, "Name", name))
        return nullptr;
    reg->SetName(name);
    // A register wider or narrower than its block says so itself, so that its bits keep their numbers.
    std::string ownText;
    int32_t ownWidth = reg->GetNumBits();
    const bool hasOwn = CXMLHelper::GetChildText(node, "NumRegisterBits", ownText);
    if (!ReadWidth(hasOwn ? &ownText : nullptr, "register \"" + name + "\"", ownWidth, why))
        return nullptr;
    // Has to precede the fields, whose bits are checked and flipped against this width. In an
    // 8-bit register of a 32-bit block with the bit order set, "7:0" becomes 0 and 7; with the
    // block's width it would land at 24 and 31.
    reg->SetNumBits(ownWidth);
    const pugi::xml_node list = CXMLHelper::SelectChildNode(node, "BitFieldList");
    const XmlNodeList fields = CXMLHelper::SelectChildNodes(list, "BitField");
    // The list element is required even for a register without fields, and too many fields refuse
    // the register instead of being cut off.
    if (!list || fields.size() > CRegister::kMaxFields)
        return nullptr;
    for (pugi::xml_node fieldNode : fields)
    {
        std::unique_ptr<CBitField> field = ReadField(fieldNode, *reg, why);
        if (!field)
            return nullptr;
        reg->AddBitField(std::move(field));
    }
    return reg;
}

// A block may have no sets, but a set that is present needs both a name and an offset. Sets read
// before a bad one stay in the block, which the caller then discards.
bool ReadRegisterSets(pugi::xml_node node, CRegisterBlock& block)
{
    const pugi::xml_node sets = CXMLHelper::SelectChildNode(node, "RegisterSets");
    for (pugi::xml_node setNode : CXMLHelper::SelectChildNodes(sets, "RegisterSetInfo"))
    {
        auto set = std::make_unique<RegisterSetInfo>();
        std::string offset;
        uint64_t value = 0;
        if (!CXMLHelper::GetChildText(setNode, "Name", set->name) ||
            !CXMLHelper::GetChildText(setNode, "Offset", offset))
            return false;
        // Prefixed hex is tried first, then decimal, so "0x40" and "64" both give 64. The
        // UINT32_MAX limit keeps the cast below from losing bits.
        if (!CXMLHelper::ParsePrefixedHex(offset, 8, value) &&
            !CXMLHelper::ParseUnsigned(offset, 10, UINT32_MAX, value))
            return false;
        set->offset = static_cast<uint32_t>(value);
        block.AddRegisterSet(std::move(set));
    }
    return true;
}

// Only the Name attribute and the RegisterList element are required. The width falls back to 32
// and the two flags to false.
std::unique_ptr<CRegisterBlock> ReadBlock(pugi::xml_node node, const RegisterReadOptions& options,
                                          std::string& why)
{
    auto block = std::make_unique<CRegisterBlock>();
    std::string text;
    if (!CXMLHelper::GetAttributeText(node, "Name", text))
        return nullptr;
    block->SetName(options.trimBlockNames ? TrimLeadingBlanks(text) : text);
    std::string widthText;
    int32_t bits = 32;
    const bool hasWidth = CXMLHelper::GetAttributeText(node, "NumRegisterBits", widthText);
    if (!ReadWidth(hasWidth ? &widthText : nullptr, "register block \"" + block->GetName() + "\"", bits, why))
        return nullptr;
    block->SetNumRegisterBits(bits);
    // The && matters because text is reused: when the attribute is absent, the comparison is
    // skipped and cannot match what an earlier read left there. An unknown word counts as false.
    block->SetBitOrder(CXMLHelper::GetAttributeText(node, "BitOrder", text) && EqualsNoCase(text, "MSB_Hi"));
    block->SetMemSpace(CXMLHelper::GetAttributeText(node, "MemSpace", text) && EqualsNoCase(text, "IO"));
    if (!ReadRegisterSets(node, *block))
        return nullptr;
    const pugi::xml_node list = CXMLHelper::SelectChildNode(node, "RegisterList");
    if (!list)
        return nullptr;
    for (pugi::xml_node regNode : CXMLHelper::SelectChildNodes(list, "Register"))
    {
        std::unique_ptr<CRegister> reg = ReadRegister(regNode, *block, why);
        if (!reg)
            return nullptr;
        block->AddRegister(std::move(reg));
    }
    return block;
}

// Stops at the first malformed value, since ReadText needs only a yes or no for its warning.
bool HasMalformedValue(const BlockList& blocks)
{
    for (const auto& block : blocks)
    {
        for (int32_t r = 0; r < block->GetNumRegisters(); ++r)
        {
            const CRegister& reg = *block->GetRegister(r);
            for (int32_t f = 0; f < reg.GetNumBitFields(); ++f)
            {
                if (!reg.GetBitField(f)->FindMalformedValue().empty())
                    return true;
            }
        }
    }
    return false;
}

// The switches belong to all registers, not to this library, and stay on after it is gone. An
// unset option leaves them as they are; it does not turn them off.
void TurnOnDrawingSwitches(const RegisterReadOptions& options)
{
    if (!options.turnOnDrawingSwitches)
        return;
    CRegister::SetHeaderButtonBitmaps(options.closeBitmap, options.collapseBitmap, options.expandBitmap);
    CRegister::SetShowNodeNumber(true);
    CRegister::SetShowValues(true);
}

// Bits are numbered as the reader will take them: by the block's bit order (a register may still carry
// an older one) and the register's own width.
void FormatField(std::string& out, const CBitField& field, const CRegister& reg, bool msbHi)
{
    // Reverses the flip in ReadField. Positions 4 to 7 of a 32-bit register are written as 24:27
    // with the bit order set and as 4:7 without; min and max put the smaller number first in both.
    const int32_t n = reg.GetNumBits();
    const int32_t a = msbHi ? n - 1 - field.GetLastBit() : field.GetFirstBit();
    const int32_t b = msbHi ? n - 1 - field.GetFirstBit() : field.GetLastBit();
    const ArgbColor color = field.GetColor();
    out += "\t\t\t\t\t<BitField>\r\n";
    out += StringPrintf("\t\t\t\t\t\t<Access>%s</Access>\r\n", field.GetAccess() == 0 ? "R" : "RW");
    out += StringPrintf("\t\t\t\t\t\t<Bits>%d:%d</Bits>\r\n", std::min(a, b), std::max(a, b));
    out += "\t\t\t\t\t\t<Name>" + EscapeXmlText(field.GetName()) + "</Name>\r\n";
    // The alpha is left out, as ReadColor supplies its own. The shifts bind tighter than &, so
    // each term is one byte.
    out += StringPrintf("\t\t\t\t\t\t<Color>0x%02X%02X%02X</Color>\r\n", color >> 16 & 0xFF,
                        color >> 8 & 0xFF, color & 0xFF);
    if (!field.GetValues().empty())
    {
        out += "\t\t\t\t\t\t<ValueList>\r\n";
        for (const std::string& value : field.GetValues())
            out += "\t\t\t\t\t\t\t<Value>" + EscapeXmlText(value) + "</Value>\r\n";
        out += "\t\t\t\t\t\t</ValueList>\r\n";
    }
    out += "\t\t\t\t\t</BitField>\r\n";
}

void FormatRegister(std::string& out, const CRegister& reg, const CRegisterBlock& block)
{
    out += "\t\t\t<Register>\r\n";
    // The address elements the reader demands are those of the block's space; a register made in the
    // block may still carry the default (maintenance) flag.
    if (!block.GetMemSpace())
        out += StringPrintf("\t\t\t\t<ByteOffset>0x%X</ByteOffset>\r\n", reg.GetOffset());
    else
        out += StringPrintf("\t\t\t\t<LocalAddr>0x%" PRIX64 "</LocalAddr>\r\n\t\t\t\t<RIO_Addr>0x%" PRIX64
                            "</RIO_Addr>\r\n",
                            reg.GetLocalAddr(), reg.GetRIOAddr());
    out += "\t\t\t\t<Name>" + EscapeXmlText(reg.GetName()) + "</Name>\r\n";
    // Written only where it differs, because ReadRegister falls back to the block's width.
    if (reg.GetNumBits() != block.GetNumRegisterBits())
        out += StringPrintf("\t\t\t\t<NumRegisterBits>%d</NumRegisterBits>\r\n", reg.GetNumBits());
    out += "\t\t\t\t<BitFieldList>\r\n";
    for (int32_t f = 0; f < reg.GetNumBitFields(); ++f)
        FormatField(out, *reg.GetBitField(f), reg, block.GetBitOrder());
    out += "\t\t\t\t</BitFieldList>\r\n\t\t\t</Register>\r\n";
}

void FormatBlock(std::string& out, const CRegisterBlock& block)
{
    // An attribute value needs its own escaping, unlike the element text elsewhere, since a quote
    // in the name would end it.
    out += "\t<RegisterBlock Name=\"" + EscapeXmlAttribute(block.GetName()) + "\"" +
           StringPrintf(" NumRegisterBits=\"%d\"  BitOrder=\"%s\" MemSpace=\"%s\">\r\n",
                        block.GetNumRegisterBits(), block.GetBitOrder() ? "MSB_Hi" : "MSB_Lo",
                        block.GetMemSpace() ? "IO" : "Maint");
    if (block.GetNumRegisterSets() > 0)
    {
        out += "\t\t<RegisterSets>\r\n";
        for (int32_t s = 0; s < block.GetNumRegisterSets(); ++s)
        {
            const RegisterSetInfo& set = *block.GetRegisterSet(s);
            out += "\t\t\t<RegisterSetInfo>\r\n\t\t\t\t<Name>" + EscapeXmlText(set.name) + "</Name>\r\n";
            out += StringPrintf("\t\t\t\t<Offset>0x%x</Offset>\r\n\t\t\t</RegisterSetInfo>\r\n", set.offset);
        }
        out += "\t\t</RegisterSets>\r\n";
    }
    // Written even when the block has no registers, because ReadBlock refuses a block without this
    // element; an empty RegisterSets can be left out.
    out += "\t\t<RegisterList>\r\n";
    for (int32_t r = 0; r < block.GetNumRegisters(); ++r)
        FormatRegister(out, *block.GetRegister(r), block);
    out += "\t\t</RegisterList>\r\n\t</RegisterBlock>\r\n";
}
} // namespace

std::string CRegisterInfo::FormatFile() const
{
    std::string out = kLibraryDeclaration;
    out += FormatHeadComments(m_commentText);
    // The root name and version must stay equal to those ReadText compares with, or saved files
    // could not be read back.
    out += StringPrintf("<TarnwickMemoryMap Version=\"1.3\" Vendor=\"%04X\" Device=\"%04X\" >\r\n",
                        m_vendorId, m_deviceId);
    for (const auto& block : m_blocks)
        FormatBlock(out, *block);
    out += "</TarnwickMemoryMap>\r\n";
    return out;
}

bool CRegisterInfo::SaveFile(const std::string& path) const
{
    return WriteFileSafely(path, FormatFile()) == 0;
}

bool CRegisterInfo::ReadFile(const std::string& path, const RegisterReadOptions& options)
{
    // The error_code overload reports failure by returning false instead of throwing, so a missing
    // path, a directory and an inaccessible path all end in the same message.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
    {
        ShowMessage("Unable to find register file");
        return false;
    }
    std::string bytes;
    switch (ReadFileLimited(path, kMaxLibraryFileBytes, bytes))
    {
    case FileReadResult::Ok:
        return ReadText(bytes, options);
    case FileReadResult::CannotOpen:
        ShowMessage("Unable to open register file");
        return false;
    case FileReadResult::TooLarge:
        ShowMessage("Unable to allocate memory for register file.");
        return false;
    case FileReadResult::ReadFailed:
        // A failed read leaves the switch for the message after it; the other results return
        // directly.
        break;
    }
    ShowMessage("Read failed\n");
    return false;
}

// Adds to the blocks already held, so a caller wanting only the new library calls DeleteAllBlocks
// first. A refused text leaves blocks, comment and drawing switches untouched.
bool CRegisterInfo::ReadText(const std::string& bytes, const RegisterReadOptions& options)
{
    const std::string text = DecodeLibraryBytes(bytes);
    CXMLHelper xml;
    std::string reason;
    if (!xml.LoadText(text, reason) || !xml.GetDocumentElement())
    {
        ShowMessage(kBadFormat);
        return false;
    }
    std::string version;
    if (!xml.CheckDocumentVersion("TarnwickMemoryMap", version) || version != "1.3")
    {
        ShowMessage("Invalid file format.  Missing or bad document version");
        return false;
    }
    // Collected apart from m_blocks so that a bad block late in the text can discard the good ones
    // before it.
    BlockList blocks;
    for (pugi::xml_node node : CXMLHelper::SelectChildNodes(xml.GetDocumentElement(), "RegisterBlock"))
    {
        std::string why;
        blocks.push_back(ReadBlock(node, options, why));
        if (!blocks.back())
        {
            ShowMessage(why.empty() ? std::string(kBadFormat) : std::string(kBadFormat) + "\n\n" + why);
            return false;
        }
    }
    // Only a warning: the blocks are still taken over, malformed values included.
    if (HasMalformedValue(blocks))
        ShowMessage("Invalid data entry.");
    // Taken from the text, not the parsed document, and it replaces the earlier comment even
    // though the blocks are appended.
    if (options.readComments)
        m_commentText = ReadHeadComments(text);
    for (auto& block : blocks)
        m_blocks.push_back(std::move(block));
    TurnOnDrawingSwitches(options);
    return true;
}

// Restarts the one shared cursor, so a walk begun inside another makes the outer one continue from
// wherever the inner one stopped.
CRegisterBlock* CRegisterInfo::GetFirstBlock()
{
    m_cursor = 0;
    return GetNextBlock();
}

CRegisterBlock* CRegisterInfo::GetNextBlock()
{
    if (m_cursor >= m_blocks.size())
        return nullptr;
    // The cursor then points past the block returned, which is what RemoveBlock relies on.
    return m_blocks[m_cursor++].get();
}

CRegisterBlock* CRegisterInfo::GetBlock(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_blocks.size())
        return nullptr;
    return m_blocks[static_cast<size_t>(index)].get();
}

// Compares exactly, case included. Names need not be unique, since neither AddBlock nor ReadText
// checks them; the first match wins. The list keeps ownership of the block returned.
CRegisterBlock* CRegisterInfo::FindBlock(const std::string& name) const
{
    for (const auto& block : m_blocks)
    {
        if (block->GetName() == name)
            return block.get();
    }
    return nullptr;
}

bool CRegisterInfo::AddBlock(std::unique_ptr<CRegisterBlock> block)
{
    if (!block)
        return false;
    m_blocks.push_back(std::move(block));
    return true;
}

bool CRegisterInfo::RemoveBlock(const std::string& name)
{
    const auto it =
        std::find_if(m_blocks.begin(), m_blocks.end(), [&](const auto& b) { return b->GetName() == name; });
    if (it == m_blocks.end())
        return false;
    // The cursor keeps its next block, so that a block can be removed while the blocks are walked.
    if (static_cast<size_t>(it - m_blocks.begin()) < m_cursor)
        --m_cursor;
    // With A, B, C and B just returned, the cursor is 2; removing B lowers it to 1, where C then
    // stands. The position has to be compared before this erase, which invalidates the iterator
    // and frees the block.
    m_blocks.erase(it);
    return true;
}

// Frees the blocks, so pointers handed out earlier become invalid. The comment text stays.
void CRegisterInfo::DeleteAllBlocks()
{
    m_blocks.clear();
    m_cursor = 0;
}
