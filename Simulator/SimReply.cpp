#include "SimReply.h"

#include "FrameHeader.h"

#include <algorithm>

SimReply SimReply::Frame(uint32_t type, std::initializer_list<std::vector<uint8_t>> bodyPieces)
{
    uint32_t length = 0;
    for (const auto& piece : bodyPieces)
        length += static_cast<uint32_t>(piece.size());
    const auto header = FrameHeader{type, length}.Encode();
    SimReply reply;
    reply.pieces.emplace_back(header.begin(), header.end());
    for (const auto& piece : bodyPieces)
        if (!piece.empty())
            reply.pieces.push_back(piece);
    return reply;
}

void SimReply::SplitLastPiece(size_t size)
{
    if (pieces.empty() || pieces.back().size() <= size)
        return;
    std::vector<uint8_t> last = std::move(pieces.back());
    pieces.pop_back();
    for (size_t at = 0; at < last.size(); at += size)
        pieces.emplace_back(last.begin() + static_cast<std::ptrdiff_t>(at),
                            last.begin() + static_cast<std::ptrdiff_t>(std::min(at + size, last.size())));
}
