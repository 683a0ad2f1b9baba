#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A program to run: started directly with its argument list (never through a shell, so no argument is
// ever read as shell syntax), bounded in time, and stoppable while it runs.
struct ProcessRequest
{
    std::string program;                 // a path, or a name looked up in PATH
    std::vector<std::string> arguments;  // not including the program itself
    std::string workingDirectory;        // empty: the caller's
    std::string input;                   // written to the program's standard input, which is then closed
    uint32_t timeLimitMs = 30000;        // 0: no limit
    std::function<bool()> stopRequested; // polled while the program runs; true stops it
};

struct ProcessResult
{
    enum class Outcome
    {
        Finished,   // exitCode is the program's
        NotStarted, // the program could not be started
        TimedOut,   // stopped at the time limit
        Stopped,    // stopped on request
        Crashed,    // ended by a signal
    };

    Outcome outcome = Outcome::NotStarted;
    int32_t exitCode = -1;
    std::string output; // standard output
    std::string errors; // standard error

    bool Succeeded() const { return outcome == Outcome::Finished && exitCode == 0; }
};

// The seam that runs other programs (the graph layout tool, the sibling programs). Tests install a
// scripted runner.
class CProcessRunner
{
public:
    virtual ~CProcessRunner() = default;
    virtual ProcessResult Run(const ProcessRequest& request) = 0;
    // Starts request.program on its own (its argument list and working folder as for Run; no input, no
    // output kept, no time limit) and returns without waiting: 0, or the errno that kept it from starting.
    virtual int32_t StartDetached(const ProcessRequest& request);
};

// The runner in force; one on the operating system's process calls until a program or test installs another.
CProcessRunner& GetProcessRunner();
// Installs runner (not owned; nullptr restores the system one) and returns the one it replaces.
CProcessRunner* SetProcessRunner(CProcessRunner* runner);
