/*
 * Translates the draw-type numbers of nodes and edges into the words the map file stores, and
 * back. Towards a word, a type not named here comes out as the PE form; towards a number, an
 * unlisted word gives 0.
 */
#include "MapFileWords.h"

#include "DrawPrimitive.h"

namespace MapFileWords
{
std::string_view NodeTypeWord(uint16_t drawType)
{
    return drawType == CDrawPrimitive::kGroupNode       ? "Group"
           : drawType == CDrawPrimitive::kOffViewHandle ? "OVH"
                                                        : "PE";
}

// The match is exact: "pe" gives 0, and so would "PE" with blanks around it.
uint16_t NodeTypeOf(std::string_view word)
{
    return word == "PE"      ? CDrawPrimitive::kPENode
           : word == "Group" ? CDrawPrimitive::kGroupNode
           : word == "OVH"   ? CDrawPrimitive::kOffViewHandle
                             : 0;
}

std::string_view EdgeTypeWord(uint16_t drawType)
{
    return drawType == CDrawPrimitive::kOffViewConnEdge ? "OVHConn"
           : drawType == CDrawPrimitive::kGroupConnEdge ? "GroupConn"
                                                        : "PEConn";
}

uint16_t EdgeTypeOf(std::string_view word)
{
    return word == "PEConn"      ? CDrawPrimitive::kPEConnEdge
           : word == "OVHConn"   ? CDrawPrimitive::kOffViewConnEdge
           : word == "GroupConn" ? CDrawPrimitive::kGroupConnEdge
                                 : 0;
}
} // namespace MapFileWords
