#pragma once

#include "ImageBuffer.h"

#include <cstdint>

// The EEPROM image of a Tsi57x switch: the register count, six bytes of FFh, then one record of byte
// address and value a register. All fields big-endian; no checksum.
class CVeskorImage
{
public:
    static constexpr uint32_t kHeaderSize = 8;

    int32_t Initialize(uint8_t* buffer, uint32_t capacity);
    int32_t AddRegInit(uint32_t byteAddress, uint32_t count, const uint32_t* values);
    int32_t Finalize();
    uint32_t BytesUsed() const { return m_image.Used(); }

private:
    CImageBuffer m_image;
    uint32_t m_registers = 0;
};
