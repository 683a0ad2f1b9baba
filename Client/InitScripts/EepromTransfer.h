#pragma once

#include "EepromType.h"

#include <cstdint>
#include <functional>
#include <vector>

class CEepromAccess;

// Whole-image transfers to and from an EEPROM of a known type, in pieces the part can take: a write
// never crosses a page of the part (a part without page writes takes one byte at a time), and nothing
// past the part's end is asked for.
class CEepromTransfer
{
public:
    // Called once per piece with the piece count before the first.
    using Progress = std::function<bool(uint32_t piece, uint32_t pieces)>;

    // The pieces (offset, length) that write count bytes from offset.
    static std::vector<std::pair<uint32_t, uint32_t>> WritePieces(const CEepromType& type, uint32_t offset,
                                                                  uint32_t count);
    // Reads go in pieces of the page size, at least 64 bytes.
    static uint32_t ReadPieceSize(const CEepromType& type);

    // 0, the access's status, TW_ERR_INVALID_PARAMETER for a range past the part's end, or
    // TW_ERR_USER_ABORT when progress answered false.
    static int32_t Write(CEepromAccess& access, const CEepromType& type, const uint8_t* data, uint32_t count,
                         const Progress& progress = {});
    static int32_t Read(CEepromAccess& access, const CEepromType& type, uint8_t* buffer, uint32_t count,
                        const Progress& progress = {});
};
