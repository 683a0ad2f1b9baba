#include "PellanImage.h"

#include "EepromPlugin.h"
#include "PellanChecksum.h"

namespace
{
constexpr uint32_t kAddressSpace = 1u << 24;
constexpr uint32_t kMaxBlocks = 1u << 16;
// Where the Gen2 switches keep their 8-bit registers: a block there carries one data byte a register.
constexpr uint32_t kByteRegistersBegin = 0xE00000;
constexpr uint32_t kByteRegistersEnd = 0xE21800;

bool HasByteRegisters(uint16_t deviceId)
{
    switch (deviceId)
    {
    case 0x0374:
    case 0x0375:
    case 0x0377:
    case 0x0378:
    case 0x0379:
        return true;
    default:
        return false;
    }
}

bool IsByteBlock(uint16_t deviceId, uint32_t address)
{
    return HasByteRegisters(deviceId) && address >= kByteRegistersBegin && address < kByteRegistersEnd;
}

// The registers of the next block: at most 1024, and a block never straddles an edge of the 8-bit
// range, where one data width would be wrong for part of it.
uint32_t BlockLength(uint16_t deviceId, uint32_t address, uint32_t remaining)
{
    uint64_t length =
        remaining < CPellanImage::kMaxBlockRegisters ? remaining : CPellanImage::kMaxBlockRegisters;
    if (HasByteRegisters(deviceId))
    {
        const uint32_t edge = address < kByteRegistersBegin ? kByteRegistersBegin
                              : address < kByteRegistersEnd ? kByteRegistersEnd
                                                            : 0;
        if (edge != 0 && address + 4 * length > edge)
            length = (edge - address) / 4;
    }
    return uint32_t(length);
}

uint32_t BlocksOfRun(uint16_t deviceId, uint32_t address, uint32_t count)
{
    uint32_t blocks = 0;
    while (count > 0)
    {
        const uint32_t length = BlockLength(deviceId, address, count);
        address += 4 * length;
        count -= length;
        ++blocks;
    }
    return blocks;
}
} // namespace

int32_t CPellanImage::Initialize(uint8_t* buffer, uint32_t capacity)
{
    if (buffer == nullptr || capacity < kHeaderSize)
        return EEPROM_PLUGIN_IMAGE_TOO_SMALL;
    m_image.Start(buffer, capacity);
    m_blocks = 0;
    m_image.Append(0xAA);
    m_image.Append(0xAA);
    m_image.AppendBig16(0); // the block count, completed by Finalize
    return EEPROM_PLUGIN_OK;
}

int32_t CPellanImage::AddRegInit(uint16_t deviceId, uint32_t byteAddress, uint32_t count,
                                 const uint32_t* values)
{
    if (count == 0)
        return EEPROM_PLUGIN_OK;
    // The header names 32-bit registers by bits 23:2 of their address.
    uint32_t address = byteAddress & (kAddressSpace - 4);
    if (values == nullptr || uint64_t(address) + 4 * uint64_t(count) > kAddressSpace)
        return EEPROM_PLUGIN_RUN_OUT_OF_RANGE;
    if (m_blocks + BlocksOfRun(deviceId, address, count) > kMaxBlocks)
        return EEPROM_PLUGIN_RUN_OUT_OF_RANGE;
    while (count > 0)
    {
        const uint32_t length = BlockLength(deviceId, address, count);
        if (const int32_t status = AddBlock(deviceId, address, length, values); status != EEPROM_PLUGIN_OK)
            return status;
        values += length;
        address += 4 * length;
        count -= length;
    }
    return EEPROM_PLUGIN_OK;
}

int32_t CPellanImage::AddBlock(uint16_t deviceId, uint32_t address, uint32_t count, const uint32_t* values)
{
    const uint32_t last = count - 1;
    const bool header = m_image.Append(uint8_t(last)) &&
                        m_image.Append(uint8_t(((last >> 8) & 0x3u) << 6 | ((address >> 18) & 0x3Fu))) &&
                        m_image.Append(uint8_t(address >> 10)) && m_image.Append(uint8_t(address >> 2));
    if (!header)
        return EEPROM_PLUGIN_IMAGE_FULL;
    const bool byteWide = IsByteBlock(deviceId, address);
    for (uint32_t i = 0; i < count; ++i)
    {
        const bool stored = byteWide ? m_image.Append(uint8_t(values[i])) : m_image.AppendBig32(values[i]);
        if (!stored)
            return EEPROM_PLUGIN_IMAGE_FULL;
    }
    ++m_blocks;
    return EEPROM_PLUGIN_OK;
}

int32_t CPellanImage::Finalize()
{
    // With no block the count field would read FFFFh, a header claiming 65536 blocks.
    if (m_blocks == 0)
        return EEPROM_PLUGIN_IMAGE_EMPTY;
    m_image.PutBig16(2, uint16_t(m_blocks - 1));
    const uint16_t checksum = PellanChecksum(m_image.Data(), m_image.Used());
    return m_image.AppendBig16(checksum) ? EEPROM_PLUGIN_OK : EEPROM_PLUGIN_IMAGE_FULL;
}
