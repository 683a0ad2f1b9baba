#pragma once

#include <cstdint>
#include <string>

// The message shown to the user for a status code; never fails.
std::string StatusCodeToText(int32_t code);
