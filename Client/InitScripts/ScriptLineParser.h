#pragma once

#include "ScriptCommand.h"

#include <string_view>

// Reads one line of a script in the Tarnwick format. False for a line that does not parse (a comment
// line among them); true with skip set for "NOP" and for an operation word it does not know.
bool ParseScriptLine(std::string_view line, CScriptCommand& command, bool& skip);
