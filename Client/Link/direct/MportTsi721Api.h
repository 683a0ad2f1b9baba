#pragma once

#include "Tsi721Api.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

// The Tsi721 through the kernel's RapidIO mport character device (/dev/rio_mportN, rio_mport_cdev):
// maintenance reads and writes, local registers, the host ID, NREAD/NWRITE through RIO_TRANSFER and
// inbound windows. Mailbox messages and PCIe configuration writes have no ioctl and answer
// kNotAvailable; so do transfers that need what the device cannot express (address bits 65..64,
// SWRITE). A handle is the device's file descriptor.
class CMportTsi721Api : public CTsi721Api
{
public:
    // devicePrefix: the device path without the board number.
    explicit CMportTsi721Api(std::string devicePrefix = "/dev/rio_mport",
                             std::string classFolder = "/sys/class/rio_mport");

    // True when the kernel's mport class is present; no device is opened.
    bool IsAvailable() override;
    const char* UnavailableText() const override;
    std::string OpenErrorText() const override;

    bool DeviceOpen(uint32_t& handle, uint16_t boardIndex) override;
    bool DeviceClose(uint32_t handle) override;
    uint32_t SrioMaintRead(uint32_t handle, uint32_t destId, uint8_t hopCount, uint32_t offset,
                           uint32_t& value) override;
    uint32_t SrioMaintWrite(uint32_t handle, uint32_t destId, uint8_t hopCount, uint32_t offset,
                            uint32_t value) override;
    uint32_t SrioRead(uint32_t handle, uint32_t destId, uint32_t addressHigh, uint32_t addressLow,
                      uint8_t* buffer, uint32_t& byteCount, uint32_t flags) override;
    uint32_t SrioWrite(uint32_t handle, uint32_t destId, uint32_t addressHigh, uint32_t addressLow,
                       const uint8_t* buffer, uint32_t& byteCount, uint32_t flags) override;
    uint32_t CfgR2pWin(uint32_t handle, uint32_t window, const Tsi721R2pWindow& descriptor) override;
    uint32_t FreeR2pWin(uint32_t handle, uint32_t window) override;

protected:
    uint32_t DoRegisterRead(uint32_t handle, uint32_t offset, uint32_t count, uint32_t* values) override;
    uint32_t DoRegisterWrite(uint32_t handle, uint32_t offset, uint32_t value) override;
    uint32_t DoPciCfgRead(uint32_t handle, uint32_t configOffset, uint32_t& value) override;

private:
    uint32_t Transfer(uint32_t handle, uint32_t destId, uint64_t address, uint8_t* buffer,
                      uint32_t& byteCount, bool write, uint16_t method);

    std::string m_prefix;
    std::string m_classFolder;
    mutable std::mutex m_lock;
    std::string m_openError;
    // Inbound windows by (handle, window number): the kernel's mapping handle.
    std::map<std::pair<uint32_t, uint32_t>, uint64_t> m_windows;
};
