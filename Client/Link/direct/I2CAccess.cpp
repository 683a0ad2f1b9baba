/*
 * Gives register and EEPROM access to I2C devices through a CI2cMaster. Enumerate fills the
 * channel records, OpenDevice ties a slot to one of them, and the other calls take that slot's
 * index. Two slots may share a channel, which is opened for the first and closed with the last by
 * a reference count. Register calls split by device class, EEPROM calls check the range first, and
 * both end in Send and Receive, which handle 7-bit and 10-bit addressing. Failures come back as
 * false or -1, in many cases after a message to the user.
 */
#include "I2CAccess.h"

#include "ByteOrder.h"
#include "Clock.h"
#include "DebugLog.h"
#include "FtdiI2cMaster.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
std::unique_ptr<CI2CAccess> g_instance;
// Not owned. It is read only while GetInstance builds the object, so a master set later takes
// effect after ReleaseInstance.
CI2cMaster* g_master = nullptr;

// A 10-bit address goes on the bus as 11110 and its bits 9..8, followed by its low byte.
constexpr uint8_t kTenBitPrefix = 0x78;
// The first byte of a class 2 message picks one of these registers. Reads and writes each have
// their own pair, one register for the offset and one for the data.
constexpr uint8_t kClass2ReadOffset = 0x10;
constexpr uint8_t kClass2ReadData = 0x14;
constexpr uint8_t kClass2WriteOffset = 0x00;
constexpr uint8_t kClass2WriteData = 0x04;

// Lowest byte first, whatever the host's own order: 0x12345678 becomes 78 56 34 12.
void PutLe(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

void Tell(const std::string& text)
{
    ShowMessage(text, MB_OK | MB_ICONERROR);
}

// Returns false so that a caller can report and fail in one statement.
bool Refuse(const std::string& text)
{
    Tell(text);
    return false;
}
} // namespace

CI2CAccess& CI2CAccess::GetInstance()
{
    if (!g_instance)
    {
        // Static because the access object keeps just a reference to its master; an ordinary local
        // would be gone on return.
        static CFtdiI2cMaster pods;
        g_instance = std::make_unique<CI2CAccess>(g_master ? *g_master : pods);
    }
    return *g_instance;
}

void CI2CAccess::SetMaster(CI2cMaster* master)
{
    g_master = master;
}

void CI2CAccess::ReleaseInstance()
{
    g_instance.reset();
}

// The master is held by reference and must outlive this object, whose destructor still closes
// channels through it.
CI2CAccess::CI2CAccess(CI2cMaster& master) : m_master(master)
{
    Enumerate();
}

CI2CAccess::~CI2CAccess()
{
    Shutdown();
}

void CI2CAccess::Enumerate()
{
    // Records of closed channels are dropped and found again below. An open one keeps its place,
    // since slots refer to it by index.
    for (Channel& channel : m_channels)
        if (channel.handle == 0)
            channel = Channel{};
    uint32_t count = 0;
    if (m_master.GetNumChannels(count) != 0)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        I2cChannelInfo info;
        if (m_master.GetChannelInfo(i, info) != 0)
            continue;
        bool supported = false;
        for (const char* name : kSupportedAdapters)
            supported = supported || info.description == name;
        bool known = false;
        for (const Channel& channel : m_channels)
            known = known || (channel.used && channel.info.id == info.id &&
                              channel.info.locationId == info.locationId &&
                              channel.info.channelNumber == info.channelNumber &&
                              channel.info.description == info.description);
        if (!supported || known)
            continue;
        // The first unused record takes the pod. When both are in use, a further pod is left out.
        for (Channel& channel : m_channels)
            if (!channel.used)
            {
                channel.used = true;
                channel.info = info;
                // OpenDevice passes this number to the master's OpenChannel, so it must be the
                // index in the master's list. That can differ from the record's index: if two
                // unsupported adapters come first, record 0 holds number 2.
                channel.info.channelNumber = i;
                break;
            }
    }
}

int32_t CI2CAccess::OpenDevice(uint16_t channelIndex, uint16_t address, bool sevenBit, uint16_t deviceClass)
{
    if (channelIndex >= kChannels || !m_channels[channelIndex].used)
        return -1;
    int32_t free = -1;
    // Counting down leaves the lowest unused slot in free: 0 when both are unused, 1 when slot 0
    // is taken.
    for (int32_t i = kSlots - 1; i >= 0; --i)
        if (!m_slots[static_cast<size_t>(i)].used)
            free = i;
    if (free < 0)
        return -1;
    Channel& channel = m_channels[channelIndex];
    // Only the first device on a channel opens it; a second one shares the handle. If the set-up
    // fails the new handle is closed and not stored, so a later call starts afresh.
    if (channel.handle == 0)
    {
        uint32_t handle = 0;
        if (m_master.OpenChannel(channel.info.channelNumber, handle) != 0 || handle == 0)
            return -1;
        if (m_master.InitChannel(handle, kClockRateHz) != 0)
        {
            m_master.CloseChannel(handle);
            return -1;
        }
        channel.handle = handle;
    }
    // Counted only once the channel is known to be open, so the failure returns above leave the
    // count as it was.
    ++channel.references;
    Slot& slot = m_slots[static_cast<size_t>(free)];
    // Wipes the EEPROM geometry of the slot's previous user; until it is set again, the size is
    // unknown and one address byte is used.
    slot = Slot{};
    slot.used = true;
    slot.address = address;
    slot.sevenBit = sevenBit;
    slot.deviceClass = deviceClass;
    slot.channel = channelIndex;
    return free;
}

// An index out of range or not in use is ignored, which lets Shutdown call this for all slots
// without asking first.
void CI2CAccess::CloseDevice(int32_t index)
{
    if (index < 0 || index >= kSlots || !m_slots[static_cast<size_t>(index)].used)
        return;
    Slot& slot = m_slots[static_cast<size_t>(index)];
    // The channel is looked up before the slot is cleared, because clearing sets the slot's
    // channel index back to 0 and a device on channel 1 would then release channel 0.
    Channel& channel = m_channels[static_cast<size_t>(slot.channel)];
    slot = Slot{};
    if (channel.references > 0 && --channel.references == 0 && channel.handle != 0)
    {
        m_master.CloseChannel(channel.handle);
        channel.handle = 0;
    }
}

void CI2CAccess::Shutdown()
{
    for (int32_t slot = 0; slot < kSlots; ++slot)
        CloseDevice(slot);
    for (Channel& channel : m_channels)
        if (channel.handle != 0)
        {
            m_master.CloseChannel(channel.handle);
            channel.handle = 0;
            channel.references = 0;
        }
}

// Call this after OpenDevice, which resets the values. An address length other than 2 is stored as
// 1, so 3 becomes 1.
void CI2CAccess::SetEepromGeometry(int32_t index, uint32_t size, uint32_t pageSize, uint32_t addressBytes)
{
    if (index < 0 || index >= kSlots)
        return;
    Slot& slot = m_slots[static_cast<size_t>(index)];
    slot.eepromSize = size;
    slot.pageSize = pageSize;
    slot.addressBytes = addressBytes == 2 ? 2 : 1;
}

CI2CAccess::Slot* CI2CAccess::OpenSlot(int32_t index)
{
    if (index < 0 || index >= kSlots)
        return nullptr;
    Slot& slot = m_slots[static_cast<size_t>(index)];
    return slot.used && Handle(slot) != 0 ? &slot : nullptr;
}

// With 10-bit addressing the address's low byte leads every write by hand.
uint32_t CI2CAccess::Send(const Slot& slot, const uint8_t* bytes, uint32_t count, uint32_t options)
{
    uint32_t transferred = 0;
    if (slot.sevenBit)
        return m_master.DeviceWrite(Handle(slot), static_cast<uint8_t>(slot.address & 0x7F), bytes, count,
                                    transferred, options);
    // For address 0x2A5 the master gets 0x7A, the prefix with bits 9..8, as the device address,
    // and 0xA5 leads the data. The extra byte is why the count grows by one.
    std::vector<uint8_t> framed(count + 1);
    framed[0] = static_cast<uint8_t>(slot.address);
    if (count > 0)
        std::memcpy(framed.data() + 1, bytes, count);
    return m_master.DeviceWrite(Handle(slot), static_cast<uint8_t>(kTenBitPrefix | (slot.address >> 8 & 3)),
                                framed.data(), count + 1, transferred, options);
}

// With 10-bit addressing a read carries only the prefix and bits 9..8. The low byte has to come
// from a Send just before it that did not end in a stop. A transfer the master calls successful
// but that came up short is turned into error 1.
uint32_t CI2CAccess::Receive(const Slot& slot, uint8_t* bytes, uint32_t count, uint32_t options)
{
    uint32_t transferred = 0;
    const uint8_t address = slot.sevenBit ? static_cast<uint8_t>(slot.address & 0x7F)
                                          : static_cast<uint8_t>(kTenBitPrefix | (slot.address >> 8 & 3));
    const uint32_t result = m_master.DeviceRead(Handle(slot), address, bytes, count, transferred, options);
    return result == 0 && transferred != count ? 1 : result;
}

bool CI2CAccess::ReadReg32(int32_t index, uint32_t offset, uint32_t& value)
{
    const Slot* slot = OpenSlot(index);
    if (slot == nullptr)
        return false;
    // Class 2 has its own protocol; any other class value is handled as class 1.
    return slot->deviceClass == 2 ? ReadClass2(*slot, offset, value) : ReadClass1(*slot, offset, value);
}

bool CI2CAccess::WriteReg32(int32_t index, uint32_t offset, uint32_t value)
{
    const Slot* slot = OpenSlot(index);
    if (slot == nullptr)
        return false;
    return slot->deviceClass == 2 ? WriteClass2(*slot, offset, value) : WriteClass1(*slot, offset, value);
}

// The device takes a word address, so the offset loses its two low bits and goes out as three
// bytes, highest first: 0x1234 becomes word 0x48D, sent as 00 04 8D. The address goes out without
// a stop, and the read follows with a repeated start, keeping the two parts one transaction. On
// failure value is left untouched.
bool CI2CAccess::ReadClass1(const Slot& slot, uint32_t offset, uint32_t& value)
{
    const uint8_t address[3] = {static_cast<uint8_t>(offset >> 18), static_cast<uint8_t>(offset >> 10),
                                static_cast<uint8_t>(offset >> 2)};
    uint8_t data[4] = {};
    if (Send(slot, address, 3, CI2cMaster::kStart) != 0 ||
        Receive(slot, data, 4, CI2cMaster::kStart | CI2cMaster::kStop) != 0)
        return false;
    value = LoadBe32(data);
    return true;
}

// Address and data travel in a single message, both highest byte first: value 0x12345678 follows
// the three address bytes as 12 34 56 78.
bool CI2CAccess::WriteClass1(const Slot& slot, uint32_t offset, uint32_t value)
{
    const uint8_t bytes[7] = {static_cast<uint8_t>(offset >> 18), static_cast<uint8_t>(offset >> 10),
                              static_cast<uint8_t>(offset >> 2),  static_cast<uint8_t>(value >> 24),
                              static_cast<uint8_t>(value >> 16),  static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value)};
    return Send(slot, bytes, 7, CI2cMaster::kStart | CI2cMaster::kStop) == 0;
}

// Takes three steps: a complete message that stores the register offset, a message that selects
// the data register, and the read of four bytes. A failure in one step skips the rest.
bool CI2CAccess::ReadClass2(const Slot& slot, uint32_t offset, uint32_t& value)
{
    if (!slot.sevenBit)
    {
        Tell("10-bit addressing is not supported with TsiXXX devices.");
        return false;
    }
    uint8_t request[5] = {kClass2ReadOffset};
    PutLe(request + 1, offset);
    uint32_t result = Send(slot, request, 5, CI2cMaster::kStart | CI2cMaster::kStop);
    DebugLogWrite(DEBUG_LOG_GENERAL, "I2C Write: [start] %x %x %x %x %x [stop]\n", request[0], request[1],
                  request[2], request[3], request[4]);
    const uint8_t dataRegister = kClass2ReadData;
    if (result == 0)
    {
        // No stop here: the read below continues with a repeated start, so the selected data
        // register still applies.
        result = Send(slot, &dataRegister, 1, CI2cMaster::kStart);
        DebugLogWrite(DEBUG_LOG_GENERAL, "I2C Write: [START] %x\n", dataRegister);
    }
    if (result != 0)
    {
        Tell(StringPrintf("I2C Write failed with error %u\n", result));
        return false;
    }
    uint8_t data[4] = {};
    if ((result = Receive(slot, data, 4, CI2cMaster::kStart | CI2cMaster::kStop)) != 0)
    {
        Tell(StringPrintf("I2C Byte Read of 4 bytes starting at offset 0x%X failed with error %u\n", offset,
                          result));
        return false;
    }
    DebugLogWrite(DEBUG_LOG_GENERAL, "I2C Read: [START] %x %x %x %x [STOP]\n", data[0], data[1], data[2],
                  data[3]);
    // Class 2 data arrives lowest byte first, the reverse of class 1: 78 56 34 12 gives
    // 0x12345678.
    value = LoadLe32(data);
    return true;
}

bool CI2CAccess::WriteClass2(const Slot& slot, uint32_t offset, uint32_t value)
{
    if (!slot.sevenBit)
    {
        Tell("10-bit addressing is not supported with TsiXXX devices.");
        return false;
    }
    uint8_t first[5] = {kClass2WriteOffset};
    PutLe(first + 1, offset);
    uint8_t second[5] = {kClass2WriteData};
    PutLe(second + 1, value);
    // The offset must be in place before the data message, so a failed first message keeps the
    // second from being sent.
    return Send(slot, first, 5, CI2cMaster::kStart | CI2cMaster::kStop) == 0 &&
           Send(slot, second, 5, CI2cMaster::kStart | CI2cMaster::kStop) == 0;
}

bool CI2CAccess::ReadBytes(int32_t index, uint32_t count, uint32_t offset, uint8_t* bytes)
{
    const Slot* slot = OpenSlot(index);
    if (slot == nullptr || bytes == nullptr || !CheckEepromRange(*slot, offset, count))
        return false;
    // Both address bytes are prepared, and a part with one address byte gets just the second.
    // Offset 0x0134 goes out as 01 34 on a two-byte part.
    const uint8_t address[2] = {static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset)};
    const bool twoBytes = slot->addressBytes == 2;
    if (const uint32_t result =
            Send(*slot, twoBytes ? address : address + 1, twoBytes ? 2 : 1, CI2cMaster::kStart))
    {
        Tell(StringPrintf("I2C write of address failed with error %u\n", result));
        return false;
    }
    if (const uint32_t result = Receive(*slot, bytes, count, CI2cMaster::kStart | CI2cMaster::kStop))
    {
        Tell(StringPrintf("I2C Read of %u bytes starting at offset 0x%X failed with error %u\n", count,
                          offset, result));
        return false;
    }
    return true;
}

// Sends address and data as one message, without splitting at page boundaries, waiting or reading
// back. WriteEeprom adds these, so a direct caller has to keep within a page and allow for the
// write time.
bool CI2CAccess::WriteBytes(int32_t index, uint32_t count, uint32_t offset, const uint8_t* bytes)
{
    const Slot* slot = OpenSlot(index);
    if (slot == nullptr || bytes == nullptr || !CheckEepromRange(*slot, offset, count))
        return false;
    std::vector<uint8_t> frame;
    if (slot->addressBytes == 2)
        frame.push_back(static_cast<uint8_t>(offset >> 8));
    frame.push_back(static_cast<uint8_t>(offset));
    frame.insert(frame.end(), bytes, bytes + count);
    if (const uint32_t result = Send(*slot, frame.data(), static_cast<uint32_t>(frame.size()),
                                     CI2cMaster::kStart | CI2cMaster::kStop))
    {
        Tell(StringPrintf("I2C Byte Write of %u bytes starting at address 0x%X failed with error%u\n", count,
                          offset, result));
        return false;
    }
    return true;
}

// The part's size when known, else what its address bytes can reach; computed wide, so nothing wraps.
bool CI2CAccess::CheckEepromRange(const Slot& slot, uint32_t offset, uint32_t count) const
{
    const uint64_t limit =
        slot.eepromSize != 0 ? slot.eepromSize : (slot.addressBytes == 2 ? 0x10000u : 0x100u);
    // The end may touch the limit: in a part of 256 bytes, 16 bytes at 0xF0 fit and 17 do not.
    return uint64_t{offset} + count <= limit;
}

// A write that fails ends the loop at once, while a failed or differing read-back uses up one try
// and the block is written again. ReadBytes shows its own message, so one call can show several.
bool CI2CAccess::VerifiedWrite(int32_t slot, uint32_t offset, const uint8_t* bytes, uint32_t count,
                               uint32_t tries, const char* failureText)
{
    std::vector<uint8_t> back(count);
    for (uint32_t attempt = 0; attempt < tries; ++attempt)
    {
        if (!WriteBytes(slot, count, offset, bytes))
        {
            Tell(failureText);
            return false;
        }
        // An EEPROM stores the data after the stop and does not answer while it does so; reading
        // back without the pause could fail.
        GetClock().SleepMs(kWritePauseMs);
        if (ReadBytes(slot, count, offset, back.data()) && std::memcmp(back.data(), bytes, count) == 0)
            return true;
    }
    Tell("Read back comparison failed.");
    return false;
}

// Head up to the first page boundary, whole pages, then the tail, each from what is left of the
// caller's data. A part without page writes takes one byte at a time: it would wrap a longer write
// inside its write buffer.
bool CI2CAccess::WriteEeprom(int32_t index, uint32_t count, uint32_t offset, const uint8_t* bytes)
{
    if (index < 0)
        return Refuse("WriteEEPROM failed: invalid handle.");
    if (index >= kSlots)
        return Refuse("WriteEEPROM failed: Invalid handle.");
    const Slot* slot = OpenSlot(index);
    if (slot == nullptr)
        return Refuse("WriteEEPROM failed: Invalid pod handle.");
    if (bytes == nullptr || !CheckEepromRange(*slot, offset, count))
        return Refuse(StringPrintf("WriteEEPROM failed: %u bytes at offset 0x%X do not fit the EEPROM.",
                                   count, offset));
    const uint32_t page = slot->pageSize;
    uint32_t done = 0;
    // Paging needs both the page size and the part's size; if either is 0, the byte loop at the
    // end does the work.
    if (page != 0 && slot->eepromSize != 0)
    {
        // With 64-byte pages, 200 bytes at offset 100 split into a head of 28 up to offset 128,
        // two pages up to 256 and a tail of 44. The minimum covers a write that ends inside its
        // first page: 10 bytes at 100 are all head.
        if (offset % page != 0 && count > 0)
        {
            const uint32_t head = std::min(page - offset % page, count);
            if (!VerifiedWrite(index, offset, bytes, head, kEdgeWrites, "DoByteWrite failed."))
                return false;
            done = head;
        }
        // From here offset + done is a multiple of the page size whenever a full page is left, so
        // no block crosses a boundary.
        for (; count - done >= page; done += page)
            if (!VerifiedWrite(index, offset + done, bytes + done, page, kPageWrites,
                               "DoByteWrite failed.(2)"))
                return false;
        if (done < count && !VerifiedWrite(index, offset + done, bytes + done, count - done, kEdgeWrites,
                                           "DoByteWrite failed.(3)"))
            return false;
        return true;
    }
    // Each byte is written, awaited and compared on its own, so this path is slow. A count of 0
    // writes nothing and succeeds.
    for (; done < count; ++done)
        if (!VerifiedWrite(index, offset + done, bytes + done, 1, kEdgeWrites, "DoByteWrite failed.(3)"))
            return false;
    return true;
}
