#pragma once

#include "ImageBuffer.h"

#include <cstdint>

// The EEPROM image of a CPS switch: AAAAh, the block count less one, blocks of up to 1024 consecutive
// registers each behind a 4-byte header, and a checksum. All fields big-endian.
class CPellanImage
{
public:
    static constexpr uint32_t kHeaderSize = 4;
    static constexpr uint32_t kMaxBlockRegisters = 1024;

    int32_t Initialize(uint8_t* buffer, uint32_t capacity);
    int32_t AddRegInit(uint16_t deviceId, uint32_t byteAddress, uint32_t count, const uint32_t* values);
    int32_t Finalize();
    uint32_t BytesUsed() const { return m_image.Used(); }

private:
    int32_t AddBlock(uint16_t deviceId, uint32_t address, uint32_t count, const uint32_t* values);

    CImageBuffer m_image;
    // Up to 65536 blocks: the header holds the count less one in 16 bits.
    uint32_t m_blocks = 0;
};
