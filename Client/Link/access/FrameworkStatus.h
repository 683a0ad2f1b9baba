#pragma once

#include <cstdint>

// The fabric framework's status codes (0 to -16) and the application's share numbers, so every
// status that crosses between them is translated. Codes without a counterpart pass unchanged.
int32_t FrameworkStatusToAppStatus(int32_t frameworkStatus);
int32_t AppStatusToFrameworkStatus(int32_t appStatus);
