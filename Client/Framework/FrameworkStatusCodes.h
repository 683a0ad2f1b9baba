#pragma once

#include <cstdint>

// Framework status codes: 0 or negative. The target-access object translates them to and from the
// application's codes at the platform boundary.
constexpr int32_t TWFM_SUCCESS = 0;
constexpr int32_t TWFM_ERR_OPEN_DEVICE = -1;
constexpr int32_t TWFM_ERR_UNSPECIFIED = -2;
constexpr int32_t TWFM_ERR_DRIVER_NOT_OPEN = -3;
constexpr int32_t TWFM_ERR_DRIVER_PARAMETER = -4;
constexpr int32_t TWFM_ERR_RAPIDIO = -5;
constexpr int32_t TWFM_ERR_TIMEOUT = -6;
constexpr int32_t TWFM_ERR_HIGHER_PRIORITY_HOST = -7;
constexpr int32_t TWFM_ERR_ALREADY_LOCKED = -8;
constexpr int32_t TWFM_ERR_NOT_SUPPORTED = -9;
constexpr int32_t TWFM_ERR_INVALID_PARAMETER = -10;
constexpr int32_t TWFM_ERR_ROUTING_UNSUPPORTED = -11;
constexpr int32_t TWFM_ERR_TOO_MANY_SWITCHES = -12;
constexpr int32_t TWFM_ERR_NOT_A_SWITCH = -13;
constexpr int32_t TWFM_ERR_NO_MEMORY = -14;
constexpr int32_t TWFM_ERR_LINK_REQUEST = -15;
constexpr int32_t TWFM_ERR_CHILD_PROCESS = -16;

// The text of a framework status, copied into one buffer that the next call overwrites.
const char* TWFM_GetErrorText(int32_t lStatus);
