#include "FrameworkState.h"

#include "RoutePool.h"

TWFM_ModuleState g_twfmModuleState;

void TWFM_ResetModuleState()
{
    TWFM_RT_FreeAllRouteLists();
    TWFM_State() = TWFM_ModuleState{};
}
