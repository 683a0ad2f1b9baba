#pragma once

#include <cstdint>
#include <string>

// The message for a failed shell result (32 or less) with the path handed to the shell; "" for success.
std::string ShellErrorText(int32_t result, const std::string& path);
// Shows that message; nothing for success.
void ShowShellError(int32_t result, const std::string& path);
