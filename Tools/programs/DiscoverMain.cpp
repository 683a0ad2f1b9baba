// tarnwick-discover: discovers and enumerates the fabric behind a probe's server over TCP and prints
// its PEs and links.
#include "ConsolePrompt.h"
#include "DiscoverCommand.h"

#include <cstdio>

int main(int argc, char** argv)
{
    CConsolePrompt prompt;
    SetUserPrompt(&prompt);
    const int status = RunDiscoverCommand(argc, argv, stdout);
    SetUserPrompt(nullptr);
    return status;
}
