#include "I2cEeprom.h"

#include "HalDispatchCommon.h"
#include "I2cMasterRegisters.h"

using namespace hal_detail;

namespace
{
constexpr uint32_t kMaxPolls = 10;
constexpr uint32_t kMaxAttempts = 4;
constexpr uint32_t kAddressSpace = I2cReg::CmdAddressMask + 1;

// The command carries a 16-bit EEPROM address: a transfer running past its end would wrap to byte 0.
bool FitsAddressSpace(uint16_t wByteCount, uint16_t wAddress)
{
    return uint32_t{wAddress} + wByteCount <= kAddressSpace;
}

struct I2cTarget
{
    uint8_t ucLocalPort;
    uint32_t ulDestID;
    uint8_t ucHopCount;
    uint32_t ulBase;

    int32_t Read(uint32_t ulReg, uint32_t* pulValue) const
    {
        return ReadReg(ucLocalPort, ulDestID, ucHopCount, ulBase + ulReg, pulValue);
    }
    int32_t Write(uint32_t ulReg, uint32_t ulValue) const
    {
        return WriteReg(ucLocalPort, ulDestID, ucHopCount, ulBase + ulReg, ulValue);
    }
};

// Polls a register until (value & mask) == want; -6 after kMaxPolls reads.
int32_t Poll(const I2cTarget& t, uint32_t ulReg, uint32_t ulMask, uint32_t ulWant)
{
    for (uint32_t i = 0; i < kMaxPolls; ++i)
    {
        uint32_t value = 0;
        const int32_t lStatus = t.Read(ulReg, &value);
        if (lStatus != 0 || (value & ulMask) == ulWant)
            return lStatus;
    }
    return TWFM_ERR_TIMEOUT;
}

// Starts a transfer and waits for it to finish, leaving the status cleared.
int32_t RunCommand(const I2cTarget& t, uint32_t ulCommand)
{
    int32_t lStatus = t.Write(I2cReg::Command, ulCommand);
    if (lStatus == 0)
        lStatus = Poll(t, I2cReg::Command, I2cReg::CmdBusy, 0);
    if (lStatus == 0)
        lStatus = Poll(t, I2cReg::Status, I2cReg::StatusDone, I2cReg::StatusDone);
    if (lStatus == 0)
        lStatus = t.Write(I2cReg::Status, I2cReg::StatusClear);
    return lStatus;
}

uint32_t Command(uint32_t ulKind, uint32_t ulCount, uint32_t ulAddress)
{
    return ulKind + (ulCount << I2cReg::CmdCountShift) + (ulAddress & I2cReg::CmdAddressMask);
}

uint32_t Pack(const uint8_t* pData, uint32_t ulCount)
{
    uint32_t word = 0;
    for (uint32_t i = 0; i < ulCount; ++i)
        word |= uint32_t{pData[i]} << (24 - 8 * i);
    return word;
}

uint32_t ChunkMask(uint32_t ulCount)
{
    return ulCount >= 4 ? 0xFFFFFFFF : ~(0xFFFFFFFFu >> (8 * ulCount));
}

int32_t ReadChunk(const I2cTarget& t, uint32_t ulCount, uint32_t ulAddress, uint32_t* pulWord)
{
    int32_t lStatus = Poll(t, I2cReg::Command, I2cReg::CmdBusy, 0);
    if (lStatus == 0)
        lStatus = RunCommand(t, Command(I2cReg::CmdRead, ulCount, ulAddress));
    if (lStatus == 0)
        lStatus = t.Read(I2cReg::ReadData, pulWord);
    return lStatus;
}

// Writes one chunk and reads it back; true in *pbSame when the EEPROM holds what was written.
int32_t WriteChunk(const I2cTarget& t, uint32_t ulWord, uint32_t ulCount, uint32_t ulAddress, bool* pbSame)
{
    uint32_t readBack = 0;
    int32_t lStatus = Poll(t, I2cReg::Command, I2cReg::CmdBusy, 0);
    if (lStatus == 0)
        lStatus = t.Write(I2cReg::WriteData, ulWord);
    if (lStatus == 0)
        lStatus = RunCommand(t, Command(I2cReg::CmdWrite, ulCount, ulAddress));
    if (lStatus == 0)
        lStatus = ReadChunk(t, ulCount, ulAddress, &readBack);
    *pbSame = lStatus == 0 && ((readBack ^ ulWord) & ChunkMask(ulCount)) == 0;
    return lStatus;
}
} // namespace

int32_t I2cEepromWrite(TWFM_PE_ADDRESS_PARAMS, uint32_t ulBase, uint16_t wByteCount, uint16_t wAddress,
                       const uint8_t* pData)
{
    (void)wVendorID, (void)wDeviceID;
    if ((!pData && wByteCount) || !FitsAddressSpace(wByteCount, wAddress))
        return TWFM_ERR_INVALID_PARAMETER;
    const I2cTarget t{ucLocalPort, ulDestID, ucHopCount, ulBase};
    int32_t lStatus = t.Write(I2cReg::Status, I2cReg::StatusClear);
    for (uint32_t done = 0; lStatus == 0 && done < wByteCount;)
    {
        const uint32_t count = wByteCount - done < I2cReg::MaxBytes ? wByteCount - done : I2cReg::MaxBytes;
        const uint32_t word = Pack(pData + done, count);
        bool bSame = false;
        for (uint32_t attempt = 0; lStatus == 0 && !bSame && attempt < kMaxAttempts; ++attempt)
            lStatus = WriteChunk(t, word, count, wAddress + done, &bSame);
        if (lStatus == 0 && !bSame)
            return TWFM_ERR_EEPROM_VERIFY;
        done += count;
    }
    return lStatus;
}

int32_t I2cEepromRead(TWFM_PE_ADDRESS_PARAMS, uint32_t ulBase, uint16_t wByteCount, uint16_t wAddress,
                      uint8_t* pBuffer)
{
    (void)wVendorID, (void)wDeviceID;
    if ((!pBuffer && wByteCount) || !FitsAddressSpace(wByteCount, wAddress))
        return TWFM_ERR_INVALID_PARAMETER;
    const I2cTarget t{ucLocalPort, ulDestID, ucHopCount, ulBase};
    int32_t lStatus = 0;
    for (uint32_t done = 0; lStatus == 0 && done < wByteCount;)
    {
        const uint32_t count = wByteCount - done < I2cReg::MaxBytes ? wByteCount - done : I2cReg::MaxBytes;
        uint32_t word = 0;
        lStatus = ReadChunk(t, count, wAddress + done, &word);
        for (uint32_t i = 0; lStatus == 0 && i < count; ++i)
            pBuffer[done + i] = static_cast<uint8_t>(word >> (24 - 8 * i));
        done += count;
    }
    return lStatus;
}

int32_t I2cEepromSetDevice(TWFM_PE_ADDRESS_PARAMS, uint32_t ulBase, uint32_t ulAddressSize,
                           uint8_t ucI2CAddress)
{
    (void)wVendorID, (void)wDeviceID;
    const I2cTarget t{ucLocalPort, ulDestID, ucHopCount, ulBase};
    const uint32_t fields = I2cReg::DeviceAddressMask | (I2cReg::DeviceSizeMask << I2cReg::DeviceSizeShift);
    const uint32_t wanted = (ucI2CAddress & I2cReg::DeviceAddressMask) |
                            ((ulAddressSize & I2cReg::DeviceSizeMask) << I2cReg::DeviceSizeShift);
    uint32_t value = 0;
    const int32_t lStatus = t.Read(I2cReg::Device, &value);
    if (lStatus != 0 || (value & fields) == wanted)
        return lStatus;
    return t.Write(I2cReg::Device, (value & ~fields) | wanted);
}

namespace
{
std::vector<uint8_t> Bytes(const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> bytes;
    for (uint32_t word : words)
        for (uint32_t shift : {24u, 16u, 8u, 0u})
            bytes.push_back(static_cast<uint8_t>(word >> shift));
    return bytes;
}
} // namespace

int32_t I2cEepromInit(TWFM_PE_ADDRESS_PARAMS, uint32_t ulBase)
{
    const std::vector<uint8_t> empty = Bytes({EepromList::EmptyHeader, EepromList::EmptySecond});
    return I2cEepromWrite(TWFM_PE_ADDRESS_ARGS, ulBase, static_cast<uint16_t>(empty.size()), 0, empty.data());
}

int32_t I2cEepromAppendRegisters(TWFM_PE_ADDRESS_PARAMS, uint32_t ulBase, const std::vector<uint32_t>& pairs)
{
    uint8_t header[4] = {};
    int32_t lStatus = I2cEepromRead(TWFM_PE_ADDRESS_ARGS, ulBase, sizeof header, 0, header);
    if (lStatus != 0)
        return lStatus;
    const uint32_t word0 =
        (uint32_t{header[0]} << 24) | (uint32_t{header[1]} << 16) | (header[2] << 8) | header[3];
    const uint32_t count = word0 >> 16;
    const uint32_t added = static_cast<uint32_t>(pairs.size() / 2);
    if (count + added > 0xFFFF || 4 + 8 * (count + added) + 4 > 0x10000)
        return TWFM_ERR_INVALID_PARAMETER;
    // The new pairs and the end marker after them first, then the count that makes them part of the list.
    std::vector<uint32_t> tail(pairs.begin(), pairs.begin() + 2 * added);
    tail.push_back(EepromList::EmptySecond);
    const std::vector<uint8_t> bytes = Bytes(tail);
    lStatus = I2cEepromWrite(TWFM_PE_ADDRESS_ARGS, ulBase, static_cast<uint16_t>(bytes.size()),
                             static_cast<uint16_t>(4 + 8 * count), bytes.data());
    if (lStatus != 0)
        return lStatus;
    const std::vector<uint8_t> newHeader = Bytes({((count + added) << 16) | (word0 & 0xFFFF)});
    return I2cEepromWrite(TWFM_PE_ADDRESS_ARGS, ulBase, 4, 0, newHeader.data());
}
