#pragma once

#include <string>

// The short text for a socket error number. Here the numbers are the system's errno values; 0 and
// numbers the system does not know give "Unknown Error".
std::string GetWinsockErrorText(int error);
