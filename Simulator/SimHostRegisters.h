#pragma once

#include "SimMaintTarget.h"
#include "SimRecentLog.h"
#include "StatusCodes.h"

#include <map>
#include <mutex>
#include <vector>

// The host's own maintenance registers (destination ID 0xFFFFFFFF, hop count 0) as a sparse file of
// 32-bit registers; registers never written read 0. Requests to any other PE time out, as they would
// on a probe with nothing attached. The recent accesses are traced for tests.
class CSimHostRegisters : public CSimMaintTarget
{
public:
    struct Access
    {
        bool write = false;
        uint32_t offset = 0;
        uint32_t size = 0;
        uint32_t value = 0;
    };

    static constexpr uint32_t kSpaceSize = 0x01000000; // the maintenance space of one PE

    int32_t Read(const Address& address, uint32_t offset, uint32_t size, uint32_t& value) override;
    int32_t Write(const Address& address, uint32_t offset, uint32_t size, uint32_t value) override;

    void SetRegister(uint32_t offset, uint32_t value);
    uint32_t GetRegister(uint32_t offset) const;
    std::vector<Access> Trace() const;

private:
    static int32_t Check(const Address& address, uint32_t offset, uint32_t size);

    mutable std::mutex m_lock;
    std::map<uint32_t, uint32_t> m_registers;
    CSimRecentLog<Access> m_trace;
};
