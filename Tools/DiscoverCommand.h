#pragma once

#include <cstdio>

// tarnwick-discover: connects to a probe's server over TCP, walks the fabric behind it through the
// target-access object (with --enumerate handing out destination IDs) and prints the PEs and links
// found to out. Messages go through the prompt in force. Returns the exit status: 0, 1 when the link
// or the walk failed (its status text shown), 2 for options it does not understand.
int RunDiscoverCommand(int argc, char** argv, std::FILE* out);
