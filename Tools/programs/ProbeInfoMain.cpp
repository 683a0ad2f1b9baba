// tarnwick-probe-info: connects to a probe's server over TCP, asks who it is and prints the host's
// identity and the server's capabilities.
#include "ConsolePrompt.h"
#include "ProbeInfoCommand.h"

#include <cstdio>

int main(int argc, char** argv)
{
    CConsolePrompt prompt;
    SetUserPrompt(&prompt);
    const int status = RunProbeInfoCommand(argc, argv, stdout, stderr);
    SetUserPrompt(nullptr);
    return status;
}
