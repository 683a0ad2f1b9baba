#pragma once

#include <string>

// The short text for a socket error number: the Windows Sockets reference's description for the
// Windows Sockets codes (10061 "Connection refused."), and the same text for the system's errno
// value that stands for it here (ECONNREFUSED), since that is what the link passes on Linux. Other
// errno values keep the system's own text; anything else gives "Unknown Error".
std::string GetWinsockErrorText(int error);
