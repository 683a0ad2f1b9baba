/*
 * Routes every request for the opener through one atomic pointer, where null selects a
 * function-local xdg-open opener built on first use.
 */
#include "DesktopOpener.h"

#include "XdgDesktopOpener.h"

#include <atomic>

namespace
{
std::atomic<CDesktopOpener*> g_opener{nullptr};
}

CDesktopOpener& GetDesktopOpener()
{
    static CXdgDesktopOpener xdg;
    CDesktopOpener* opener = g_opener.load();
    return opener ? *opener : xdg;
}

CDesktopOpener* SetDesktopOpener(CDesktopOpener* opener)
{
    return g_opener.exchange(opener);
}
