#pragma once

#include <string>
#include <vector>

// The update manager program: its command line, its internet session for the whole run, and the
// dialog. Returns the program's exit code.
class CMirlowApp
{
public:
    int Run(int argc, char** argv);
};
