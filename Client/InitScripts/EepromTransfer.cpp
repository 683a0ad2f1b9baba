#include "EepromTransfer.h"

#include "EepromAccess.h"
#include "StatusCodes.h"

#include <algorithm>

namespace
{
constexpr uint32_t kMinReadPiece = 64;

bool InPart(const CEepromType& type, uint32_t offset, uint32_t count)
{
    return uint64_t(offset) + count <= type.size;
}
} // namespace

std::vector<std::pair<uint32_t, uint32_t>> CEepromTransfer::WritePieces(const CEepromType& type,
                                                                        uint32_t offset, uint32_t count)
{
    std::vector<std::pair<uint32_t, uint32_t>> pieces;
    const uint32_t page = std::max<uint32_t>(type.pageSize, 1);
    for (uint32_t at = offset, end = offset + count; at < end;)
    {
        const uint32_t length = std::min(page - at % page, end - at);
        pieces.emplace_back(at, length);
        at += length;
    }
    return pieces;
}

uint32_t CEepromTransfer::ReadPieceSize(const CEepromType& type)
{
    return std::max(type.pageSize, kMinReadPiece);
}

int32_t CEepromTransfer::Write(CEepromAccess& access, const CEepromType& type, const uint8_t* data,
                               uint32_t count, const Progress& progress)
{
    if (!InPart(type, 0, count))
        return TW_ERR_INVALID_PARAMETER;
    const auto pieces = WritePieces(type, 0, count);
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        if (progress && !progress(uint32_t(i), uint32_t(pieces.size())))
            return TW_ERR_USER_ABORT;
        const auto [at, length] = pieces[i];
        if (const int32_t status = access.Write(at, data + at, length); status != 0)
            return status;
    }
    return 0;
}

int32_t CEepromTransfer::Read(CEepromAccess& access, const CEepromType& type, uint8_t* buffer, uint32_t count,
                              const Progress& progress)
{
    if (!InPart(type, 0, count))
        return TW_ERR_INVALID_PARAMETER;
    const uint32_t piece = ReadPieceSize(type);
    const uint32_t pieces = (count + piece - 1) / piece;
    for (uint32_t i = 0; i < pieces; ++i)
    {
        if (progress && !progress(i, pieces))
            return TW_ERR_USER_ABORT;
        const uint32_t at = i * piece;
        if (const int32_t status = access.Read(at, buffer + at, std::min(piece, count - at)); status != 0)
            return status;
    }
    return 0;
}
