#pragma once

#include "ProcessRunner.h"

// Runs programs on QProcess with their argument list (never a shell). While the program runs the busy
// gate is shut and the program's events are dispatched, so the windows stay live and a Cancel button
// can answer stopRequested; the program is killed at the time limit or on request.
class CQtProcessRunner : public CProcessRunner
{
public:
    ProcessResult Run(const ProcessRequest& request) override;
};
