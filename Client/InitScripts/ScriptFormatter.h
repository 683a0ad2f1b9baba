#pragma once

#include "ScriptCommand.h"

#include <string>
#include <vector>

// The command list as text in one of the generator's formats; formats 2 to 4 hold only the register
// writes (and the comments).
std::string FormatScript(const std::vector<CScriptCommand>& commands, ScriptFormat format);
