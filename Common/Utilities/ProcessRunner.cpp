#include "ProcessRunner.h"

#include "PosixProcessRunner.h"

#include <atomic>

namespace
{
std::atomic<CProcessRunner*> g_runner{nullptr};
}

CProcessRunner& GetProcessRunner()
{
    static CPosixProcessRunner system;
    CProcessRunner* runner = g_runner.load();
    return runner ? *runner : system;
}

CProcessRunner* SetProcessRunner(CProcessRunner* runner)
{
    return g_runner.exchange(runner);
}
