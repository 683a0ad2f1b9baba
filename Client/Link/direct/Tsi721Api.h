#pragma once

#include <cstdint>
#include <string>

// An inbound window request (RapidIO address to local memory): the start's bits 65..64, 63..32 and
// 31..0, and the size in bytes.
struct Tsi721R2pWindow
{
    uint32_t startExt = 0;
    uint32_t startHigh = 0;
    uint32_t startLow = 0;
    uint32_t size = 0;
};

// A receive buffer the driver filled: the buffer and mailbox it was posted with, and the byte count
// as the driver reports it (the source ID in bits 15..0, the size in bits 31..16, 0 meaning 4096).
struct Tsi721Received
{
    uint8_t* buffer = nullptr;
    uint32_t mailbox = 0;
    uint32_t byteCount = 0;
};

// The Tsi721 PCIe-to-RapidIO bridge as the tools reach it: 17 entry points with the driver library's
// result conventions (DeviceOpen true on success, every other call 0 on success). The base class
// answers every entry point with kNotAvailable, so a backend overrides what its platform offers: the
// kernel's RapidIO mport device (CMportTsi721Api) or the simulated bridge of the tests.
//
// Local register access is bounded here once for every backend: the bridge's register BAR is 512 KiB,
// and an offset at or past it, or one that is not word aligned, is refused without reaching a device.
class CTsi721Api
{
public:
    // The result of an entry point this system cannot perform.
    static constexpr uint32_t kNotAvailable = 1157;
    // The result of a refused argument (an offset outside the register BAR, a zero length).
    static constexpr uint32_t kInvalidArgument = 87;
    // A request queued for completion later.
    static constexpr uint32_t kQueued = 997;
    static constexpr uint32_t kRegisterBarBytes = 0x80000;
    // Local reads in this range go to PCIe configuration space at offset - kConfigBase.
    static constexpr uint32_t kConfigBase = 0x70000;

    // Flags word of SrioRead and SrioWrite.
    static constexpr uint32_t kFlagExtAddressMask = 0x3;
    static constexpr uint32_t kFlagPriorityShift = 2;
    static constexpr uint32_t kFlagLargeIds = 0x10;
    static constexpr uint32_t kWriteTypeShift = 6;
    static constexpr uint32_t kWriteNwrite = 1;
    static constexpr uint32_t kWriteSwrite = 2;
    static constexpr uint32_t kWriteNwriteR = 3;
    // NWRITE_R on the last packet only, NWRITE on the others.
    static constexpr uint32_t kWriteNwriteRLast = 0;

    virtual ~CTsi721Api() = default;

    // The binding in force: the one installed by SetInstance, else the kernel's mport device.
    static CTsi721Api& GetInstance();
    // Installs a backend (not owned; nullptr returns to the kernel's); answers the previous one.
    static CTsi721Api* SetInstance(CTsi721Api* api);

    // Whether the platform offers the bridge at all; opens no device.
    virtual bool IsAvailable() { return false; }
    // Words for the user on what IsAvailable false means on this system.
    virtual const char* UnavailableText() const;
    // Why the last DeviceOpen failed, when the backend can tell.
    virtual std::string OpenErrorText() const { return {}; }
    // Words for a result of an entry point.
    static const char* ResultText(uint32_t result);

    // 1, 2
    virtual bool DeviceOpen(uint32_t& handle, uint16_t boardIndex);
    virtual bool DeviceClose(uint32_t handle);
    // 3, 4: bounded local reads (see above).
    uint32_t PciCfgRead(uint32_t handle, uint32_t configOffset, uint32_t& value);
    uint32_t RegisterRead(uint32_t handle, uint32_t offset, uint32_t count, uint32_t* values);
    // 5
    virtual uint32_t SrioMaintRead(uint32_t handle, uint32_t destId, uint8_t hopCount, uint32_t offset,
                                   uint32_t& value);
    // 6
    virtual uint32_t PciCfgWrite(uint32_t handle, uint32_t configOffset, uint32_t value);
    // 7: bounded like the reads.
    uint32_t RegisterWrite(uint32_t handle, uint32_t offset, uint32_t value);
    // 8
    virtual uint32_t SrioMaintWrite(uint32_t handle, uint32_t destId, uint8_t hopCount, uint32_t offset,
                                    uint32_t value);
    // 9: bits 31..16 the 8-bit-mode host ID, bits 15..0 the 16-bit-mode one, from the bridge's Base
    // Device ID CSR.
    uint32_t GetLocalHostId(uint32_t handle, uint32_t& id);
    // 10, 11
    virtual uint32_t SrioIbMsgDevIdSet(uint32_t handle, uint32_t id);
    virtual uint32_t SrioIbMsgDevIdGet(uint32_t handle, uint32_t& id);
    // 12, 13: byteCount in, bytes moved out; flags as above.
    virtual uint32_t SrioRead(uint32_t handle, uint32_t destId, uint32_t addressHigh, uint32_t addressLow,
                              uint8_t* buffer, uint32_t& byteCount, uint32_t flags);
    virtual uint32_t SrioWrite(uint32_t handle, uint32_t destId, uint32_t addressHigh, uint32_t addressLow,
                               const uint8_t* buffer, uint32_t& byteCount, uint32_t flags);
    // 14, 15: message send and receive buffers; kQueued when the request is under way.
    virtual uint32_t SrioMsgSend(uint32_t handle, uint32_t mailbox, uint32_t destId, const uint8_t* buffer,
                                 uint32_t& byteCount);
    virtual uint32_t SrioMsgAddRcvBuffer(uint32_t handle, uint32_t mailbox, uint8_t* buffer, uint32_t& size);
    // Waits for the next filled receive buffer of the handle; false once CancelReceive was called for
    // it (or the backend has no messaging). After CancelReceive the driver holds none of the handle's
    // buffers.
    virtual bool WaitReceive(uint32_t handle, Tsi721Received& received);
    virtual void CancelReceive(uint32_t handle);
    // 16, 17
    virtual uint32_t CfgR2pWin(uint32_t handle, uint32_t window, const Tsi721R2pWindow& descriptor);
    virtual uint32_t FreeR2pWin(uint32_t handle, uint32_t window);

    static bool IsRegisterOffset(uint32_t offset, uint32_t count = 1);

protected:
    // The backends' local register access, called only with offsets inside the BAR.
    virtual uint32_t DoRegisterRead(uint32_t handle, uint32_t offset, uint32_t count, uint32_t* values);
    virtual uint32_t DoRegisterWrite(uint32_t handle, uint32_t offset, uint32_t value);
    virtual uint32_t DoPciCfgRead(uint32_t handle, uint32_t configOffset, uint32_t& value);
};
