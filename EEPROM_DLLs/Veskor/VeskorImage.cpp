/*
 * Builds the image in one pass: Initialize writes a header with a zero count, AddRegInit appends
 * and counts records, and Finalize writes the count over the first two bytes.
 */
#include "VeskorImage.h"

#include "EepromPlugin.h"

namespace
{
constexpr uint64_t kAddressSpace = uint64_t(1) << 32;
// The header counts registers in 16 bits.
constexpr uint32_t kMaxRegisters = 0xFFFF;
} // namespace

int32_t CVeskorImage::Initialize(uint8_t* buffer, uint32_t capacity)
{
    if (buffer == nullptr || capacity < kHeaderSize)
        return EEPROM_PLUGIN_IMAGE_TOO_SMALL;
    m_image.Start(buffer, capacity);
    m_registers = 0;
    m_image.AppendBig16(0); // the register count, completed by Finalize
    for (int i = 0; i < 6; ++i)
        m_image.Append(0xFF);
    return EEPROM_PLUGIN_OK;
}

int32_t CVeskorImage::AddRegInit(uint32_t byteAddress, uint32_t count, const uint32_t* values)
{
    if (count == 0)
        return EEPROM_PLUGIN_OK;
    // The sum is taken in 64 bits, so a run may end exactly at 2^32. The subtraction cannot wrap,
    // because this check keeps m_registers at or below 65535.
    if (values == nullptr || uint64_t(byteAddress) + 4 * uint64_t(count) > kAddressSpace ||
        count > kMaxRegisters - m_registers)
        return EEPROM_PLUGIN_RUN_OUT_OF_RANGE;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!m_image.AppendBig32(byteAddress + 4 * i) || !m_image.AppendBig32(values[i]))
            return EEPROM_PLUGIN_IMAGE_FULL;
        // Counted after both words are stored, so a record cut by a full buffer stays out of the
        // count.
        ++m_registers;
    }
    return EEPROM_PLUGIN_OK;
}

int32_t CVeskorImage::Finalize()
{
    // Before a first successful Initialize, Used is 0 and there is no buffer to write into.
    if (m_image.Used() < kHeaderSize)
        return EEPROM_PLUGIN_IMAGE_TOO_SMALL;
    m_image.PutBig16(0, uint16_t(m_registers));
    return EEPROM_PLUGIN_OK;
}
