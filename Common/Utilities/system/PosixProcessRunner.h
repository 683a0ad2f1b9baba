#pragma once

#include "ProcessRunner.h"

// Runs programs with posix_spawnp and pipes: the program gets its own process group, so that stopping it
// (at the time limit or on request) also stops what it started.
class CPosixProcessRunner : public CProcessRunner
{
public:
    ProcessResult Run(const ProcessRequest& request) override;
};
