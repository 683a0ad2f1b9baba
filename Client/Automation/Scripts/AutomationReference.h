#pragma once

#include <string>

// The reference of the automation interface that the Help menu opens: every method with its inputs and
// result, as an HTML page built from the method table.
namespace AutomationReference
{
constexpr const char* kFileName = "Tarnwick Automation Interface.html";
std::string Html();
} // namespace AutomationReference
