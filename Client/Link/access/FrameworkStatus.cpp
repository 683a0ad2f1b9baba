#include "FrameworkStatus.h"

#include "StatusCodes.h"

namespace
{
struct StatusPair
{
    int32_t framework;
    int32_t app;
};

// Framework to application; read backwards it is also most of the other direction.
constexpr StatusPair PAIRS[] = {
    {-1, TW_ERR_DRV_CONFIGURE},
    {-2, TW_ERR_DRV_GENERAL},
    {-3, TW_ERR_DRV_NOT_OPEN},
    {-4, TW_ERR_DRV_INVALID_PARAMETER},
    {-5, TW_ERR_DRV_RIO},
    {-6, TW_ERR_RIO_TIMEOUT},
    {-7, TW_ERR_FABRIC_HIGHER_HOST},
    {-8, TW_ERR_FABRIC_LOCKED},
    {-9, TW_ERR_NOT_SUPPORTED_FOR_PE},
    {-10, TW_ERR_INVALID_PARAMETER},
    {-11, TW_ERR_FABRIC_ROUTING_UNSUPPORTED},
    {-12, TW_ERR_TOO_MANY_SWITCHES},
    {-13, TW_ERR_FABRIC_NOT_A_SWITCH},
    {-14, TW_ERR_NOT_ENOUGH_MEMORY},
    {-15, TW_ERR_LINK_STATUS},
    {-18, TW_ERR_ACKIDS_ALIGNED},
};

// Further application codes that the framework knows only as its general RapidIO failure.
constexpr int32_t ALSO_RIO_FAILURES[] = {TW_ERR_DRV_TIMEOUT, TW_ERR_FABRIC_ERROR_RESPONSE};
constexpr int32_t FRAMEWORK_RIO_FAILURE = -5;
} // namespace

int32_t FrameworkStatusToAppStatus(int32_t frameworkStatus)
{
    for (const StatusPair& pair : PAIRS)
        if (pair.framework == frameworkStatus)
            return pair.app;
    return frameworkStatus;
}

int32_t AppStatusToFrameworkStatus(int32_t appStatus)
{
    // -18 (AckIDs aligned) has no way back: the framework's -18 is not a code it returns to the platform.
    for (const StatusPair& pair : PAIRS)
        if (pair.app == appStatus && pair.framework != -18)
            return pair.framework;
    for (const int32_t code : ALSO_RIO_FAILURES)
        if (code == appStatus)
            return FRAMEWORK_RIO_FAILURE;
    return appStatus;
}
