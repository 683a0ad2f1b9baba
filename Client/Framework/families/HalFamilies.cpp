/*
 * Runs the start-up functions in table order and carries on after a failure.
 */
#include "HalFamilies.h"

void RegisterDeviceFamilies(void (*pfnFailed)(const char* pszName, void* pUser), void* pUser)
{
    for (const FamilyStartup& family : kFamilyStartups)
        if (!family.pfnInit() && pfnFailed)
            pfnFailed(family.pszName, pUser);
}
