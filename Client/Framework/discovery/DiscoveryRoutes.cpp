// The switch stack and the temporary routes discovery programs into the switches on it.
#include "DiscoveryState.h"
#include "FrameworkDebug.h"
#include "FrameworkStatusCodes.h"
#include "HalDispatch.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
constexpr size_t kDumpSize = 1000; // the debug log takes lines of at most 1023 characters

#define STACK_ENTRY_ADDRESS(e) (e).wVendorID, (e).wDeviceID, (e).ucLocalPort, (e).ulDestID, (e).ucHopCount

// One dump line, cut short rather than overflowing the debug buffer.
void DumpStack()
{
    const DiscoveryState& s = TWFM_Discovery();
    if (!DebugTextWanted(TWFM_DEBUG_DISCOVERY))
        return;
    std::string stack;
    std::string routes;
    char item[64];
    // Only what fits in the line is formatted: thousands of routes may be remembered on a large fabric.
    for (const SwitchStackEntry& e : s.switchStack)
    {
        if (stack.size() >= kDumpSize)
            break;
        std::snprintf(item, sizeof item, "[%04x/%04x id %x hop %u table %u port %u] ", e.wVendorID,
                      e.wDeviceID, e.ulDestID, e.ucHopCount, e.ucTable, e.ucRoutePort);
        stack += item;
    }
    for (const RememberedRoute& r : s.rememberedRoutes)
    {
        if (routes.size() >= kDumpSize)
            break;
        std::snprintf(item, sizeof item, "[%u: %x -> %u type %u/%u] ", r.ulStackEntry, r.wRouteDestID,
                      r.ucRoutePort, r.ulType, r.ulSpecialType);
        routes += item;
    }
    DebugPrintf(TWFM_DEBUG_DISCOVERY, "SwitchStack %s\n", stack.substr(0, kDumpSize).c_str());
    DebugPrintf(TWFM_DEBUG_DISCOVERY, "Remembered routes %s\n", routes.substr(0, kDumpSize).c_str());
}

// Drops the remembered routes of one stack entry.
void ForgetRoutes(uint32_t ulStackEntry)
{
    DiscoveryState& s = TWFM_Discovery();
    std::erase_if(s.rememberedRoutes,
                  [ulStackEntry](const RememberedRoute& r) { return r.ulStackEntry == ulStackEntry; });
    s.rememberedKeys.erase(s.rememberedKeys.lower_bound({ulStackEntry, 0}),
                           s.rememberedKeys.lower_bound({ulStackEntry + 1, 0}));
}
} // namespace

int32_t PushSwitch(uint16_t wVendorID, uint16_t wDeviceID, uint8_t ucLocalPort, uint32_t ulDestID,
                   uint8_t ucHopCount, uint8_t ucTable, uint8_t ucRoutePort)
{
    DiscoveryState& s = TWFM_Discovery();
    DumpStack();
    if (s.switchStack.size() >= TWFM_DISC_MAX_SWITCHES)
        return TWFM_ERR_TOO_MANY_SWITCHES;
    s.switchStack.push_back(
        SwitchStackEntry{wVendorID, wDeviceID, ulDestID, ucLocalPort, ucHopCount, ucTable, ucRoutePort});
    DumpStack();
    return 0;
}

int32_t PopSwitch(bool bRestore)
{
    DiscoveryState& s = TWFM_Discovery();
    DumpStack();
    LogDiscoveryText("Pop Switch %d\n", static_cast<int>(s.switchStack.size()) - 1);
    if (s.switchStack.empty())
        return 0;
    const uint32_t top = static_cast<uint32_t>(s.switchStack.size() - 1);
    const int32_t lStatus = bRestore ? RestoreRoute(top) : 0;
    // What a failed restore left belongs to this switch alone: the next switch pushed at this index must
    // neither inherit it nor be refused its own entries as already present.
    ForgetRoutes(top);
    std::erase_if(s.rememberedDefaultPorts, [top](const auto& d) { return d.first == top; });
    s.switchStack.pop_back();
    DumpStack();
    return lStatus;
}

int32_t RememberRoute(uint32_t ulStackEntry, uint16_t wDestID, uint8_t ucPort, uint32_t ulType,
                      uint32_t ulSpecialType)
{
    DiscoveryState& s = TWFM_Discovery();
    if (!s.rememberedKeys.emplace(ulStackEntry, wDestID).second)
    {
        LogDiscoveryText("RememberRoute: entry already present.  Not adding it.\n");
        return 0;
    }
    s.rememberedRoutes.push_back(RememberedRoute{ulStackEntry, wDestID, ucPort, ulType, ulSpecialType});
    return 0;
}

int32_t RestoreRoute(uint32_t ulStackEntry)
{
    DiscoveryState& s = TWFM_Discovery();
    if (ulStackEntry >= s.switchStack.size())
        return TWFM_ERR_INVALID_PARAMETER;
    const SwitchStackEntry& e = s.switchStack[ulStackEntry];
    auto& routes = s.rememberedRoutes;
    // Newest first: two IDs may share one table entry (a CPS table holds one entry per upper byte above
    // FFh), and the second saved the first one's temporary port, so the oldest saved value goes back last.
    for (auto it = routes.rbegin(); it != routes.rend(); ++it)
    {
        if (it->ulStackEntry != ulStackEntry)
            continue;
        const int32_t lStatus = RouteAddEntry(STACK_ENTRY_ADDRESS(e), e.ucTable, it->wRouteDestID,
                                              it->ucRoutePort, it->ulType, it->ulSpecialType);
        if (lStatus != 0)
        {
            LogDiscoveryText("Unable to restore a route entry. Error %d '%s'\n", -lStatus,
                             TWFM_GetErrorText(lStatus));
            return lStatus;
        }
    }
    ForgetRoutes(ulStackEntry);
    auto& defaults = s.rememberedDefaultPorts;
    const auto saved = std::find_if(defaults.begin(), defaults.end(),
                                    [ulStackEntry](const auto& d) { return d.first == ulStackEntry; });
    if (saved == defaults.end())
        return 0;
    const int32_t lStatus = SetDefaultPort(STACK_ENTRY_ADDRESS(e), saved->second);
    if (lStatus != 0)
    {
        LogDiscoveryText("Unable to restore a route entry. Error %d '%s'\n", -lStatus,
                         TWFM_GetErrorText(lStatus));
        return lStatus;
    }
    defaults.erase(saved);
    return 0;
}

namespace
{
// Saves the entry a temporary route is about to overwrite. A switch whose table cannot hold the ID has
// no entry for it: the add falls back to the default port, so there is nothing to remember.
int32_t RememberEntry(uint32_t ulStackEntry, uint16_t wDestID)
{
    const SwitchStackEntry& e = TWFM_Discovery().switchStack[ulStackEntry];
    uint8_t port = 0;
    uint32_t type = 0;
    uint32_t special = 0;
    const int32_t lStatus = RouteGetEntry(STACK_ENTRY_ADDRESS(e), e.ucTable, wDestID, &port, &type, &special);
    if (lStatus == TWFM_ERR_ROUTING_UNSUPPORTED)
        return 0;
    if (lStatus != 0)
    {
        LogDiscoveryText("Unable to read existing route entry. Error %d '%s'\n", -lStatus,
                         TWFM_GetErrorText(lStatus));
        return lStatus;
    }
    return RememberRoute(ulStackEntry, wDestID, port, type, special);
}

// Saves a switch's default port the first time a temporary route falls back on it.
int32_t RememberDefaultPort(uint32_t ulStackEntry)
{
    DiscoveryState& s = TWFM_Discovery();
    for (const auto& [entry, port] : s.rememberedDefaultPorts)
        if (entry == ulStackEntry)
            return 0;
    const SwitchStackEntry& e = s.switchStack[ulStackEntry];
    uint8_t port = 0;
    const int32_t lStatus = GetDefaultPort(STACK_ENTRY_ADDRESS(e), &port);
    if (lStatus != 0)
    {
        LogDiscoveryText("Unable to read existing route entry. Error %d '%s'\n", -lStatus,
                         TWFM_GetErrorText(lStatus));
        return lStatus;
    }
    s.rememberedDefaultPorts.emplace_back(ulStackEntry, port);
    return 0;
}
} // namespace

int32_t BuildRoute(uint16_t wDestID, bool bRemember)
{
    DiscoveryState& s = TWFM_Discovery();
    LogDiscoveryText("Setting routing tables up for destID %Xh\n", wDestID);
    if (s.switchStack.empty())
        LogDiscoveryText("No switches on the stack.  Nothing to do.\n");
    for (uint32_t i = 0; i < s.switchStack.size(); ++i)
    {
        const SwitchStackEntry e = s.switchStack[i];
        LogDiscoveryText("Updating routing table in switch at hopcount %d\n", e.ucHopCount);
        int32_t lStatus = bRemember ? RememberEntry(i, wDestID) : 0;
        if (lStatus != 0)
            return lStatus;
        lStatus =
            RouteAddEntry(STACK_ENTRY_ADDRESS(e), e.ucTable, wDestID, e.ucRoutePort, eTWFM_RouteTypePort, 0);
        if (lStatus == TWFM_ERR_ROUTING_UNSUPPORTED)
        {
            LogDiscoveryText(
                "Unable to add route entry. Error %d '%s'.  Using default output port method instead.\n",
                -lStatus, TWFM_GetErrorText(lStatus));
            if (bRemember && (lStatus = RememberDefaultPort(i)) != 0)
                return lStatus;
            lStatus = SetDefaultPort(STACK_ENTRY_ADDRESS(e), e.ucRoutePort);
        }
        if (lStatus != 0)
        {
            LogDiscoveryText("Unable to add route entry. Error %d '%s'\n", -lStatus,
                             TWFM_GetErrorText(lStatus));
            return lStatus;
        }
    }
    return 0;
}
