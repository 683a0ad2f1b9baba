#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// A parsed document whose large lists may have been parsed in pieces on several threads. The text is cut
// before the start tags of list items; a piece that holds only whole items is parsed apart, and the rest
// (the skeleton) as one document. A run of pieces parsed apart belongs before the skeleton element its
// text ran up to, and is taken as the part of that element's list it was in the text. The result is the
// tree a parse of the whole text gives: a piece or a cut that could change what the text means makes the
// document be parsed whole. Only Children() shows a parted list whole: the list's own accessors show the
// skeleton's part of it, and an item parsed apart has its piece's document as its parent.
class CPartedDocument
{
public:
    // A kind of list: the list element's name and its items' name.
    struct List
    {
        const char* name;
        const char* item;
    };

    explicit CPartedDocument(std::span<const List> lists);
    ~CPartedDocument();

    // Parses text in pieces on up to `threads` threads. False when the text is small, not UTF-8, holds a
    // control character XML refuses, is ill-formed, or cannot be cut so that its pieces mean what the
    // whole does: nothing is kept then, and the text is to be parsed whole.
    bool ParseApart(std::string_view text, int threads);
    // Parses the text whole, in place. False when it is ill-formed or holds a control character XML
    // refuses, as it stands or as a reference.
    bool ParseWhole(char* data, size_t size);

    pugi::xml_node Root() const { return m_skeleton.document_element(); }
    // The element children of parent named name, in document order, wherever they were parsed.
    std::vector<pugi::xml_node> Children(pugi::xml_node parent, const char* name) const;

private:
    struct Piece;
    void CutIntoPieces(std::string_view text, size_t count);
    size_t NextItem(std::string_view text, size_t from) const;
    static void ParsePiece(std::string_view text, Piece& piece);
    bool ParseSkeletonText(char* data, size_t size);
    bool PlaceRuns();
    void Clear();

    std::vector<List> m_lists;
    pugi::xml_document m_skeleton;
    std::string m_skeletonText;
    std::vector<Piece> m_pieces;
    // Each run of pieces parsed apart, by the skeleton offset of the text that follows it.
    std::vector<std::pair<size_t, std::vector<const Piece*>>> m_runs;
    // The run each skeleton element follows in the text, and the lists that hold such an element.
    std::unordered_map<const void*, const std::vector<const Piece*>*> m_before;
    std::unordered_set<const void*> m_partedLists;
};
