/*
 * Carries I2C transfers from a master's channel calls to simulated devices held in memory. A
 * channel is added and given devices, then opened for a handle; DeviceWrite and DeviceRead turn
 * that handle back into the channel, look the device up by address and pass it the bytes. Devices
 * keep state between transfers: a write sets the EEPROM address or register offset that a later
 * read starts from. The register slave passes its accesses on to a maintenance target.
 */
#include "SimI2cBus.h"

#include "ByteOrder.h"

namespace
{
constexpr uint32_t kErrNack = 6;
constexpr uint32_t kErrNoChannel = 1;
constexpr uint32_t kHost = 0xFFFFFFFF;
} // namespace

// A page size of 0 selects writeBuffer instead. The result must not be 0, as Written takes
// remainders by it.
CSimI2cEeprom::CSimI2cEeprom(uint32_t size, uint32_t pageSize, uint32_t addressBytes, uint32_t writeBuffer)
    : memory(size, 0xFF), m_pageSize(pageSize), m_addressBytes(addressBytes),
      m_buffer(pageSize != 0 ? pageSize : writeBuffer)
{
}

bool CSimI2cEeprom::Written(const uint8_t* bytes, uint32_t count, bool stop)
{
    (void)stop;
    if (count < m_addressBytes)
        return false;
    // Two address bytes come high byte first: 01h 20h gives 0120h.
    m_address = m_addressBytes == 2 ? uint32_t{bytes[0]} << 8 | bytes[1] : bytes[0];
    m_address %= static_cast<uint32_t>(memory.size());
    const uint32_t data = count - m_addressBytes;
    // An address alone sets the start of a later Read and is not recorded in writes.
    if (data == 0)
        return true;
    writes.emplace_back(m_address, data);
    // The write buffer holds one page: the address wraps inside it.
    const uint32_t base = m_address - m_address % m_buffer;
    // With a 64-byte buffer, 4 bytes written at 62 go to cells 62, 63, 0 and 1. m_address itself
    // does not move, so a read without a new address starts at the first byte written.
    for (uint32_t i = 0; i < data; ++i)
        memory[base + (m_address - base + i) % m_buffer] = bytes[m_addressBytes + i];
    return true;
}

bool CSimI2cEeprom::Read(uint8_t* bytes, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        bytes[i] = memory[m_address];
        // The address wraps to 0 after the last byte and is kept, so the next read goes on where
        // this one stopped.
        m_address = (m_address + 1) % static_cast<uint32_t>(memory.size());
    }
    if (damagedReads > 0 && count > 0)
    {
        --damagedReads;
        // Only the answer is damaged, not the array, so a repeated read is correct once
        // damagedReads has run down to 0.
        bytes[0] = static_cast<uint8_t>(~bytes[0]);
    }
    return true;
}

CSimI2cRegisterSlave::CSimI2cRegisterSlave(std::shared_ptr<CMaintenanceAccess> target, uint32_t deviceClass)
    : m_target(std::move(target)), m_class(deviceClass)
{
}

bool CSimI2cRegisterSlave::Access(bool write, uint32_t& value)
{
    // Recorded before the access is tried, so refused ones are listed too.
    accesses.push_back((write ? "w " : "r ") + std::to_string(m_offset) +
                       (write ? " " + std::to_string(value) : ""));
    return (write ? m_target->MaintWrite(0, kHost, 0, m_offset, &value, 1, 4, 0, false)
                  : m_target->MaintRead(0, kHost, 0, m_offset, &value, 1, 4, 0, false)) == 0;
}

bool CSimI2cRegisterSlave::Written(const uint8_t* bytes, uint32_t count, bool stop)
{
    (void)stop;
    if (m_class == 1)
    {
        if (count != 3 && count != 7)
            return false;
        // The three bytes are a word address, high byte first: 00h 00h 18h gives 18h << 2 = offset
        // 60h.
        m_offset =
            (uint32_t{bytes[0]} << 18 | uint32_t{bytes[1]} << 10 | uint32_t{bytes[2]} << 2) & 0x3FFFFFC;
        if (count == 3)
            return true;
        uint32_t value = LoadBe32(bytes + 3);
        return Access(true, value);
    }
    // The offset follows its command byte little-endian: 10h 60h 00h 00h 00h selects offset 60h.
    if (count == 5 && (bytes[0] == 0x10 || bytes[0] == 0x00))
    {
        m_offset = LoadLe32(bytes + 1);
        return true;
    }
    if (count == 5 && bytes[0] == 0x04)
    {
        uint32_t value = LoadLe32(bytes + 1);
        return Access(true, value);
    }
    // 14h is only acknowledged here; the register is read when the master's Read arrives, at the
    // offset set before.
    return count == 1 && bytes[0] == 0x14;
}

bool CSimI2cRegisterSlave::Read(uint8_t* bytes, uint32_t count)
{
    uint32_t value = 0;
    // A length other than 4 is refused before the target is touched, so it leaves no entry in
    // accesses.
    if (count != 4 || !Access(false, value))
        return false;
    // For the value 12345678h class 1 sends 12h 34h 56h 78h, and class 2 sends 78h 56h 34h 12h.
    for (uint32_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(m_class == 1 ? value >> (24 - 8 * i) : value >> (8 * i));
    return true;
}

uint32_t CSimI2cBus::AddChannel(std::string description, uint32_t locationId)
{
    Channel channel;
    channel.info.id = 0x04036010;
    channel.info.locationId = locationId;
    channel.info.channelNumber = static_cast<uint32_t>(m_channels.size());
    channel.info.description = std::move(description);
    m_channels.push_back(std::move(channel));
    return static_cast<uint32_t>(m_channels.size() - 1);
}

void CSimI2cBus::Attach(uint32_t channel, uint16_t address, std::shared_ptr<CSimI2cDevice> device,
                        bool tenBit)
{
    (tenBit ? m_channels.at(channel).tenBit : m_channels.at(channel).devices)[address] = std::move(device);
}

uint32_t CSimI2cBus::GetNumChannels(uint32_t& count)
{
    count = static_cast<uint32_t>(m_channels.size());
    return 0;
}

uint32_t CSimI2cBus::GetChannelInfo(uint32_t index, I2cChannelInfo& info)
{
    if (index >= m_channels.size())
        return kErrNoChannel;
    info = m_channels[index].info;
    return 0;
}

uint32_t CSimI2cBus::OpenChannel(uint32_t index, uint32_t& handle)
{
    // A channel is open for one holder at a time: a second open fails until CloseChannel.
    if (index >= m_channels.size() || failOpen || m_channels[index].open)
        return kErrNoChannel;
    m_channels[index].open = true;
    ++opens;
    // Handles are the index plus 1, which keeps 0 invalid; Open takes the 1 off again.
    handle = index + 1;
    return 0;
}

uint32_t CSimI2cBus::InitChannel(uint32_t handle, uint32_t rate)
{
    if (Open(handle) == nullptr)
        return kErrNoChannel;
    clockRateHz = rate;
    return 0;
}

uint32_t CSimI2cBus::CloseChannel(uint32_t handle)
{
    Channel* channel = Open(handle);
    if (channel == nullptr)
        return kErrNoChannel;
    channel->open = false;
    ++closes;
    return 0;
}

CSimI2cBus::Channel* CSimI2cBus::Open(uint32_t handle)
{
    if (handle == 0 || handle > m_channels.size() || !m_channels[handle - 1].open)
        return nullptr;
    return &m_channels[handle - 1];
}

// 11110xx is a 10-bit address: a write brings the low byte first, a read goes to the device written last.
CSimI2cDevice* CSimI2cBus::Find(Channel& channel, uint8_t address, const uint8_t*& bytes, uint32_t& count,
                                bool read)
{
    if ((address & 0x7C) != 0x78)
    {
        const auto it = channel.devices.find(address);
        return it == channel.devices.end() ? nullptr : it->second.get();
    }
    if (read)
        return channel.addressed.get();
    if (count == 0)
        return nullptr;
    // The low two address bits are bits 9..8 of the full address: 79h followed by 50h names 150h.
    const uint16_t full = static_cast<uint16_t>((address & 3) << 8 | bytes[0]);
    ++bytes;
    --count;
    const auto it = channel.tenBit.find(full);
    // A miss clears the remembered device, so a following read is not acknowledged instead of
    // reaching the device of an earlier write.
    channel.addressed = it == channel.tenBit.end() ? nullptr : it->second;
    return channel.addressed.get();
}

uint32_t CSimI2cBus::DeviceWrite(uint32_t handle, uint8_t address, const uint8_t* buffer, uint32_t count,
                                 uint32_t& transferred, uint32_t options)
{
    transferred = 0;
    // Recorded before the handle is checked and with the 10-bit low byte still in front, so
    // refused writes show here as well.
    transfers.push_back({false, address, std::vector<uint8_t>(buffer, buffer + count), options});
    Channel* channel = Open(handle);
    if (channel == nullptr)
        return kErrNoChannel;
    const uint8_t* bytes = buffer;
    uint32_t left = count;
    CSimI2cDevice* device = Find(*channel, address, bytes, left, false);
    if (device == nullptr || !device->Written(bytes, left, (options & kStop) != 0))
        return kErrNack;
    transferred = count;
    return 0;
}

uint32_t CSimI2cBus::DeviceRead(uint32_t handle, uint8_t address, uint8_t* buffer, uint32_t count,
                                uint32_t& transferred, uint32_t options)
{
    transferred = 0;
    Channel* channel = Open(handle);
    if (channel == nullptr)
        return kErrNoChannel;
    const uint8_t* none = nullptr;
    uint32_t zero = 0;
    CSimI2cDevice* device = Find(*channel, address, none, zero, true);
    const bool ok = device != nullptr && device->Read(buffer, count);
    // A read that is not acknowledged is recorded without bytes; one on a handle that is not open
    // is not recorded.
    transfers.push_back({true, address, std::vector<uint8_t>(buffer, buffer + (ok ? count : 0)), options});
    if (!ok)
        return kErrNack;
    transferred = count;
    return 0;
}
