#include "PartedDocument.h"

#include "ChunkedRun.h"
#include "TextEncoding.h"
#include "XMLHelper.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
// A smaller piece costs more to set up than its parse on another thread saves, and a smaller text
// gains too little from several threads to make up for joining the pieces.
constexpr size_t kPieceBytes = size_t(64) << 10;
constexpr size_t kLeastBytes = size_t(1) << 20;
// Many more pieces than threads: the pieces that cannot be parsed apart (where one list ends and the
// next begins) then leave little to the skeleton.
constexpr size_t kPiecesPerThread = 16;

// What a piece's text holds that decides whether it may be parsed apart.
struct TextFlags
{
    bool nonAscii = false;
    bool controls = false;   // control characters XML refuses
    bool references = false; // "&#": perhaps a reference to one
    bool markup = false;     // "<!" or "<?": a comment, CDATA, a declaration or an instruction
};

using Bytes = uint8_t __attribute__((vector_size(16)));
using Mask = int8_t __attribute__((vector_size(16)));

bool Any(Mask mask)
{
    uint64_t halves[2];
    std::memcpy(halves, &mask, sizeof(halves));
    return (halves[0] | halves[1]) != 0;
}

// Sixteen bytes at once with no branch inside the loop, each byte beside the one after it.
TextFlags Scan(std::string_view text)
{
    Mask high{}, controls{}, references{}, markup{};
    size_t i = 0;
    for (; i + sizeof(Bytes) < text.size(); i += sizeof(Bytes))
    {
        Bytes a, b;
        std::memcpy(&a, text.data() + i, sizeof(Bytes));
        std::memcpy(&b, text.data() + i + 1, sizeof(Bytes));
        high |= a >= 0x80;
        controls |= (a < 0x20) & (a != '\t') & (a != '\n') & (a != '\r');
        references |= (a == '&') & (b == '#');
        markup |= (a == '<') & ((b == '!') | (b == '?'));
    }
    TextFlags flags{Any(high), Any(controls), Any(references), Any(markup)};
    for (; i < text.size(); ++i)
    {
        const auto c = uint8_t(text[i]);
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        flags.nonAscii |= c >= 0x80;
        flags.controls |= !IsXmlChar(char(c));
        flags.references |= c == '&' && next == '#';
        flags.markup |= c == '<' && (next == '!' || next == '?');
    }
    return flags;
}

bool EndsName(char c)
{
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The element whose start tag begins at `at` in the text the document was parsed from in place.
pugi::xml_node ElementAt(pugi::xml_node node, const char* at)
{
    while (node)
    {
        // Children come in the order of the text: the last that begins at or before `at` holds it.
        pugi::xml_node holder;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        {
            if (child.type() != pugi::node_element)
            {
                continue;
            }
            if (child.name() - 1 > at)
            {
                break;
            }
            holder = child;
        }
        if (!holder || holder.name() - 1 == at)
        {
            return holder;
        }
        node = holder;
    }
    return {};
}
} // namespace

struct CPartedDocument::Piece
{
    size_t begin = 0;
    size_t end = 0;
    std::unique_ptr<pugi::xml_document> apart; // set when the piece was parsed apart
    bool refused = false;                      // the text is not to be parsed apart at all
};

CPartedDocument::CPartedDocument(std::span<const List> lists) : m_lists(lists.begin(), lists.end()) {}

CPartedDocument::~CPartedDocument() = default;

void CPartedDocument::Clear()
{
    m_skeleton.reset();
    m_skeletonText.clear();
    m_pieces.clear();
    m_runs.clear();
    m_before.clear();
    m_partedLists.clear();
}

bool CPartedDocument::ParseWhole(char* data, size_t size)
{
    Clear();
    return !HasXmlControls(std::string_view(data, size)) && ParseSkeletonText(data, size);
}

// The references to control characters are looked for in the text before it is parsed in place, and in
// the values after.
bool CPartedDocument::ParseSkeletonText(char* data, size_t size)
{
    const std::string_view text(data, size);
    const bool references = CXMLHelper::MayReferToControls(text);
    return !(references && CXMLHelper::RefersToNul(text)) &&
           m_skeleton.load_buffer_inplace(data, size, pugi::parse_default, pugi::encoding_utf8) &&
           !(references && CXMLHelper::HoldsControls(m_skeleton));
}

size_t CPartedDocument::NextItem(std::string_view text, size_t from) const
{
    for (size_t at = text.find('<', from); at != std::string_view::npos; at = text.find('<', at + 1))
    {
        const std::string_view rest = text.substr(at + 1);
        for (const List& list : m_lists)
        {
            const size_t length = std::strlen(list.item);
            if (rest.size() > length && rest.compare(0, length, list.item) == 0 && EndsName(rest[length]))
            {
                return at;
            }
        }
    }
    return std::string_view::npos;
}

// Cut before the first item and then before the first item past each even share of the text.
void CPartedDocument::CutIntoPieces(std::string_view text, size_t count)
{
    std::vector<size_t> cuts;
    size_t from = 0;
    for (size_t k = 0; k < count; ++k)
    {
        const size_t cut = NextItem(text, std::max(from, text.size() / count * k));
        if (cut == std::string_view::npos)
        {
            break;
        }
        cuts.push_back(cut);
        from = cut + 1;
    }
    m_pieces.resize(cuts.size() + 1);
    for (size_t p = 0; p < m_pieces.size(); ++p)
    {
        m_pieces[p].begin = p == 0 ? 0 : cuts[p - 1];
        m_pieces[p].end = p < cuts.size() ? cuts[p] : text.size();
    }
}

// A piece is parsed apart when it holds only whole elements: no text beside them, nothing that a parse of
// the whole would treat otherwise where it lies (declarations, document types), and nothing a cut could
// have fallen inside of (comments, CDATA, instructions).
void CPartedDocument::ParsePiece(std::string_view text, Piece& piece)
{
    // Cuts fall on '<', so a piece holds whole UTF-8 sequences: the text is UTF-8 when every piece is.
    const TextFlags flags = Scan(text);
    if (flags.controls || (flags.nonAscii && !IsValidUtf8(text)))
    {
        piece.refused = true;
        return;
    }
    if (flags.markup)
    {
        return;
    }
    auto document = std::make_unique<pugi::xml_document>();
    if (!document->load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_fragment,
                               pugi::encoding_utf8))
    {
        return;
    }
    for (pugi::xml_node child : document->children())
    {
        if (child.type() != pugi::node_element)
        {
            return;
        }
    }
    if (flags.references && (CXMLHelper::RefersToNul(text) || CXMLHelper::HoldsControls(*document)))
    {
        piece.refused = true;
        return;
    }
    piece.apart = std::move(document);
}

bool CPartedDocument::ParseApart(std::string_view text, int threads)
{
    Clear();
    const size_t count = std::min(text.size() / kPieceBytes, size_t(std::max(threads, 0)) * kPiecesPerThread);
    if (threads < 2 || text.size() < kLeastBytes)
    {
        return false;
    }
    CutIntoPieces(text, count);
    if (m_pieces.size() < 2)
    {
        return false;
    }
    const auto pieceText = [&](const Piece& piece)
    { return text.substr(piece.begin, piece.end - piece.begin); };
    // The skeleton is put together in the order of the text while later pieces are still parsed.
    bool refused = false;
    std::vector<const Piece*> run;
    RunChunks(
        m_pieces.size(), threads, [&](size_t p) { ParsePiece(pieceText(m_pieces[p]), m_pieces[p]); },
        [&](size_t p)
        {
            const Piece& piece = m_pieces[p];
            refused = piece.refused;
            if (piece.apart)
            {
                run.push_back(&piece);
            }
            else if (!refused)
            {
                if (!run.empty())
                {
                    m_runs.emplace_back(m_skeletonText.size(), std::move(run));
                    run.clear();
                }
                m_skeletonText.append(pieceText(piece));
            }
            return !refused;
        });
    if (refused || !run.empty() || !ParseSkeletonText(m_skeletonText.data(), m_skeletonText.size()) ||
        !PlaceRuns())
    {
        Clear();
        return false;
    }
    return true;
}

// Each run goes before the skeleton element its text ran up to, which must be an item's place in a list.
bool CPartedDocument::PlaceRuns()
{
    for (const auto& [offset, pieces] : m_runs)
    {
        const pugi::xml_node next = ElementAt(m_skeleton, m_skeletonText.data() + offset);
        const pugi::xml_node list = next.parent();
        const bool inList = std::any_of(m_lists.begin(), m_lists.end(),
                                        [&](const List& l) { return std::strcmp(list.name(), l.name) == 0; });
        if (!next || !inList)
        {
            return false;
        }
        m_before.emplace(next.internal_object(), &pieces);
        m_partedLists.insert(list.internal_object());
    }
    return true;
}

std::vector<pugi::xml_node> CPartedDocument::Children(pugi::xml_node parent, const char* name) const
{
    if (m_partedLists.count(parent.internal_object()) == 0)
    {
        return CXMLHelper::SelectChildNodes(parent, name);
    }
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node child : parent.children())
    {
        if (const auto before = m_before.find(child.internal_object()); before != m_before.end())
        {
            for (const Piece* piece : *before->second)
            {
                for (pugi::xml_node item : piece->apart->children(name))
                {
                    children.push_back(item);
                }
            }
        }
        if (child.type() == pugi::node_element && std::strcmp(child.name(), name) == 0)
        {
            children.push_back(child);
        }
    }
    return children;
}
