#pragma once

#include <cstdint>
#include <cstdio>

// tarnwick-probe-info: connects to a probe's server over TCP, asks who it is and prints the host's
// identity and the server's capabilities to out; a failure goes to err (and what the link reports,
// through the prompt in force). Returns the exit status: 0, 1 when the link or the exchange failed,
// 2 for options it does not understand. replyTimeoutMs bounds each reply (tests shorten it).
int RunProbeInfoCommand(int argc, char** argv, std::FILE* out, std::FILE* err,
                        uint32_t replyTimeoutMs = 10000);
