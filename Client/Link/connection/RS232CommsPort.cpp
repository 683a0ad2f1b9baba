#include "RS232CommsPort.h"

#include "RS232LibraryPort.h"

#include <mutex>

namespace
{
std::mutex g_lock;
// The RS232 library is part of every program that links this one.
RS232CommsFactory g_factory = []
{ return std::unique_ptr<CRS232CommsPort>(std::make_unique<CRS232LibraryPort>()); };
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
