#include "RS232CommsPort.h"

#include <mutex>

namespace
{
std::mutex g_lock;
RS232CommsFactory g_factory;
} // namespace

RS232CommsFactory SetRS232CommsFactory(RS232CommsFactory factory)
{
    std::lock_guard guard(g_lock);
    std::swap(g_factory, factory);
    return factory;
}

std::unique_ptr<CRS232CommsPort> CreateRS232CommsPort()
{
    std::lock_guard guard(g_lock);
    return g_factory ? g_factory() : nullptr;
}
