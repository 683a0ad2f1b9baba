#include "FrameworkState.h"

#include "RoutePool.h"

TWFM_ModuleState& TWFM_State()
{
    static TWFM_ModuleState state;
    return state;
}

void TWFM_ResetModuleState()
{
    TWFM_RT_FreeAllRouteLists();
    TWFM_State() = TWFM_ModuleState{};
}
