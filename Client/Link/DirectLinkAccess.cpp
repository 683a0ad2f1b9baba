// The slots where the direct-link libraries register their access objects.
#include "I2CLinkAccess.h"
#include "JtagLinkAccess.h"
#include "PcieLinkAccess.h"

#include <atomic>

namespace
{
std::atomic<CJtagLinkAccess*> g_jtag{nullptr};
std::atomic<CI2CLinkAccess*> g_i2c{nullptr};
std::atomic<CPcieLinkAccess*> g_pcie{nullptr};
} // namespace

CJtagLinkAccess* GetJtagLinkAccess()
{
    return g_jtag.load();
}

CJtagLinkAccess* SetJtagLinkAccess(CJtagLinkAccess* access)
{
    return g_jtag.exchange(access);
}

CI2CLinkAccess* GetI2CLinkAccess()
{
    return g_i2c.load();
}

CI2CLinkAccess* SetI2CLinkAccess(CI2CLinkAccess* access)
{
    return g_i2c.exchange(access);
}

CPcieLinkAccess* GetPcieLinkAccess()
{
    return g_pcie.load();
}

CPcieLinkAccess* SetPcieLinkAccess(CPcieLinkAccess* access)
{
    return g_pcie.exchange(access);
}
