// The access objects the direct links go through: the program's own unless a test installs another.
#include "I2CAccess.h"
#include "I2CLinkAccess.h"
#include "JtagAccess.h"
#include "JtagLinkAccess.h"

#include <atomic>

namespace
{
std::atomic<CJtagLinkAccess*> g_jtag{nullptr};
std::atomic<CI2CLinkAccess*> g_i2c{nullptr};
} // namespace

CJtagLinkAccess* GetJtagLinkAccess()
{
    CJtagLinkAccess* installed = g_jtag.load();
    return installed ? installed : &CJtagAccess::GetInstance();
}

CJtagLinkAccess* SetJtagLinkAccess(CJtagLinkAccess* access)
{
    return g_jtag.exchange(access);
}

CI2CLinkAccess* GetI2CLinkAccess()
{
    CI2CLinkAccess* installed = g_i2c.load();
    return installed ? installed : &CI2CAccess::GetInstance();
}

CI2CLinkAccess* SetI2CLinkAccess(CI2CLinkAccess* access)
{
    return g_i2c.exchange(access);
}
