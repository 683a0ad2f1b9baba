/*
 * Drives I2C by queueing MPSSE command bytes and sending them to the chip over USB. GetNumChannels
 * fills a list whose indexes GetChannelInfo and OpenChannel then use, so it has to run first.
 * OpenChannel hands out a number that stands for a libftdi context, and InitChannel must follow
 * before transfers. A transfer runs through Begin, the data bytes and End, with the option bits
 * deciding whether a start and a stop are sent. A result of 0 means success.
 */
#include "FtdiI2cMaster.h"

#include "MpsseI2cCommands.h"

#include <ftdi.h>
#include <libusb.h>

namespace
{
constexpr uint32_t kErrNoChannel = 1;
constexpr uint32_t kErrUsb = 4;
constexpr uint32_t kErrNack = 6;
} // namespace

using Commands = CMpsseI2cCommands;

CFtdiI2cMaster::~CFtdiI2cMaster()
{
    // Channels the caller left open are closed here, because this object owns the contexts in the
    // map.
    for (auto& [handle, context] : m_open)
    {
        ftdi_usb_close(context);
        ftdi_free(context);
    }
}

uint32_t CFtdiI2cMaster::GetNumChannels(uint32_t& count)
{
    m_found.clear();
    count = 0;
    ftdi_context* context = ftdi_new();
    if (context == nullptr)
        return kErrUsb;
    ftdi_device_list* list = nullptr;
    if (ftdi_usb_find_all(context, &list, kVendor, kFt2232h) >= 0)
    {
        for (ftdi_device_list* entry = list; entry != nullptr; entry = entry->next)
        {
            char product[128] = {};
            // A device whose strings cannot be read is left out, so an index counts the entries
            // kept, not the devices on the bus.
            if (ftdi_usb_get_strings(context, entry->dev, nullptr, 0, product, sizeof product, nullptr, 0) <
                0)
                continue;
            Found found;
            found.bus = libusb_get_bus_number(entry->dev);
            found.device = libusb_get_device_address(entry->dev);
            found.info.id = uint32_t{kVendor} << 16 | kFt2232h;
            // Bus number in the high byte, device address in the low one: bus 1, device 5 gives
            // 0x0105.
            found.info.locationId = uint32_t{found.bus} << 8 | found.device;
            found.info.description = std::string(product) + " B";
            m_found.push_back(found);
        }
        ftdi_list_free(&list);
    }
    ftdi_free(context);
    count = static_cast<uint32_t>(m_found.size());
    return 0;
}

uint32_t CFtdiI2cMaster::GetChannelInfo(uint32_t index, I2cChannelInfo& info)
{
    if (index >= m_found.size())
        return kErrNoChannel;
    info = m_found[index].info;
    return 0;
}

uint32_t CFtdiI2cMaster::OpenChannel(uint32_t index, uint32_t& handle)
{
    if (index >= m_found.size())
        return kErrNoChannel;
    ftdi_context* context = ftdi_new();
    if (context == nullptr)
        return kErrUsb;
    const std::string bus =
        "s:" + std::to_string(m_found[index].bus) + ":" + std::to_string(m_found[index].device);
    // The interface is chosen before the open because libftdi claims it while opening. The chain
    // stops at the first failing call, and the context is then freed, so nothing enters the map.
    if (ftdi_set_interface(context, INTERFACE_B) < 0 || ftdi_usb_open_string(context, bus.c_str()) < 0 ||
        ftdi_usb_reset(context) < 0 || ftdi_set_bitmode(context, 0, BITMODE_RESET) < 0 ||
        ftdi_set_bitmode(context, 0, BITMODE_MPSSE) < 0)
    {
        ftdi_free(context);
        return kErrUsb;
    }
    // Handles count up from 1, which lets CI2CAccess take 0 as "no channel open".
    handle = m_nextHandle++;
    m_open[handle] = context;
    return 0;
}

uint32_t CFtdiI2cMaster::InitChannel(uint32_t handle, uint32_t clockRateHz)
{
    ftdi_context* context = Context(handle);
    if (context == nullptr || clockRateHz == 0)
        return kErrNoChannel;
    std::vector<uint8_t> commands;
    Commands::Init(commands, clockRateHz);
    return Flush(context, commands) ? 0 : kErrUsb;
}

uint32_t CFtdiI2cMaster::CloseChannel(uint32_t handle)
{
    ftdi_context* context = Context(handle);
    if (context == nullptr)
        return kErrNoChannel;
    // MPSSE mode is left while the device is still open. After the free, the map entry must go
    // too, or the destructor would free the context again.
    ftdi_set_bitmode(context, 0, BITMODE_RESET);
    ftdi_usb_close(context);
    ftdi_free(context);
    m_open.erase(handle);
    return 0;
}

ftdi_context* CFtdiI2cMaster::Context(uint32_t handle) const
{
    const auto it = m_open.find(handle);
    return it == m_open.end() ? nullptr : it->second;
}

// A partly sent list counts as a failure. The list is emptied either way, so the caller can fill
// it again.
bool CFtdiI2cMaster::Flush(ftdi_context* context, std::vector<uint8_t>& commands)
{
    const bool sent = ftdi_write_data(context, commands.data(), static_cast<int>(commands.size())) ==
                      static_cast<int>(commands.size());
    commands.clear();
    return sent;
}

// One byte out on the falling edge, then SDA released and the acknowledge bit read on a rising edge.
bool CFtdiI2cMaster::WriteByteAcked(ftdi_context* context, uint8_t byte)
{
    std::vector<uint8_t> commands;
    Commands::WriteByte(commands, byte);
    if (!Flush(context, commands))
        return false;
    uint8_t ack = 0xFF;
    // A read may return 0 bytes while the answer is still on its way, hence the polling. A low bit
    // 0 is the acknowledge; a byte that gets no answer within 100 reads returns false just like a
    // refused one.
    for (int tries = 0; tries < 100; ++tries)
    {
        const int n = ftdi_read_data(context, &ack, 1);
        if (n < 0)
            return false;
        if (n == 1)
            return (ack & 0x01) == 0;
    }
    return false;
}

// Idle after a stop; otherwise SCL stays low for the repeated start that follows.
uint32_t CFtdiI2cMaster::End(ftdi_context* context, uint32_t options)
{
    std::vector<uint8_t> commands;
    if (options & kStop)
        Commands::Stop(commands);
    else
        Commands::Hold(commands);
    return Flush(context, commands) ? 0 : kErrUsb;
}

// The start condition when asked for, then the address byte, which the slave must acknowledge.
uint32_t CFtdiI2cMaster::Begin(ftdi_context* context, uint8_t addressByte, uint32_t options)
{
    std::vector<uint8_t> commands;
    if (options & kStart)
        Commands::Start(commands);
    // Without kStart the list is empty, and the address byte follows with no start condition
    // before it.
    if (!Flush(context, commands))
        return kErrUsb;
    return WriteByteAcked(context, addressByte) ? 0 : kErrNack;
}

// The 7-bit address moves up one bit to make room for the direction bit, 0 for a write and 1 for a
// read: 0x50 goes out as 0xA0 here and as 0xA1 in DeviceRead. On a refusal, transferred holds the
// number of data bytes acknowledged before it; the address byte is not counted.
uint32_t CFtdiI2cMaster::DeviceWrite(uint32_t handle, uint8_t address, const uint8_t* buffer, uint32_t count,
                                     uint32_t& transferred, uint32_t options)
{
    transferred = 0;
    ftdi_context* context = Context(handle);
    if (context == nullptr)
        return kErrNoChannel;
    if (const uint32_t result = Begin(context, static_cast<uint8_t>(address << 1), options))
        return result;
    for (; transferred < count; ++transferred)
        if (!WriteByteAcked(context, buffer[transferred]))
            return kErrNack;
    return End(context, options);
}

uint32_t CFtdiI2cMaster::DeviceRead(uint32_t handle, uint8_t address, uint8_t* buffer, uint32_t count,
                                    uint32_t& transferred, uint32_t options)
{
    transferred = 0;
    ftdi_context* context = Context(handle);
    if (context == nullptr)
        return kErrNoChannel;
    if (const uint32_t result = Begin(context, static_cast<uint8_t>(address << 1 | 1), options))
        return result;
    std::vector<uint8_t> commands;
    Commands::ReadBytes(commands, count);
    if (!Flush(context, commands))
        return kErrUsb;
    // The data may arrive in pieces, so each read appends behind what is already there. With count
    // 4, reads of 0, 3 and 1 bytes finish the job in three tries.
    for (int tries = 0; transferred < count && tries < 1000; ++tries)
    {
        const int n = ftdi_read_data(context, buffer + transferred, static_cast<int>(count - transferred));
        if (n < 0)
            return kErrUsb;
        transferred += static_cast<uint32_t>(n);
    }
    if (transferred < count)
        return kErrUsb;
    return End(context, options);
}
