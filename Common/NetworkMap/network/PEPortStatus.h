#pragma once

#include <string>

// The validation state of one port of a PE.
struct PEPortStatus
{
    bool Validated = false;
    bool Trained = false;
    bool Error = false;
    std::string StatusText; // "Up", "Intermittent", "Port not trained."
};
