#pragma once

#include "SimFabric.h"
#include "SimMaintTarget.h"

#include <memory>
#include <mutex>

// The simulated probe's maintenance target served by a whole fabric: each access the probe's server
// decodes goes into the fabric. The server runs on its own thread, so accesses are serialised here.
class CFabricMaintTarget : public CSimMaintTarget
{
public:
    explicit CFabricMaintTarget(std::shared_ptr<CSimFabric> fabric) : m_fabric(std::move(fabric)) {}

    int32_t Read(const Address& address, uint32_t offset, uint32_t size, uint32_t& value) override;
    int32_t Write(const Address& address, uint32_t offset, uint32_t size, uint32_t value) override;

    // Runs fn with the fabric while no access is in progress (for set-up and checks in tests).
    template <typename Fn>
    auto WithFabric(Fn fn)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return fn(*m_fabric);
    }

private:
    std::mutex m_lock;
    std::shared_ptr<CSimFabric> m_fabric;
};
