#pragma once

#include <string>

// Starts the program called name from the application folder (machine settings "Directories", "AppDir";
// by default the folder of the running program) on its own, through the process-runner seam. Shows
// "Application directory not found." when there is no folder, and the shell error text when the program
// does not start. A name that is not a plain file name is refused as not found.
void RunSiblingProgram(const std::string& name);

// The folder of the running program ("" when the system does not say).
std::string RunningProgramFolder();
