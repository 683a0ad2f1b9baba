#pragma once

#include <cstdint>
#include <string>

class CPEPrimitive;

// Value texts several reports share.
namespace ReportTexts
{
constexpr const char* kEmptyCell = "&nbsp;";

// "%d" of the PE's ID + 1.
std::string Node(const CPEPrimitive& pe);
// "N/A" for a PE that is not a switch; a switch with one table per ingress port (vendor 000Dh device
// 0500h) "One per ingress port", any other "Unknown".
std::string RoutingTableFormat(const CPEPrimitive& pe);
// The port count, with " - " and the interface text when the PE has one.
std::string PortConfig(const CPEPrimitive& pe);
// "HEX", "DEC" or "BIN".
std::string BaseName(int32_t base);
} // namespace ReportTexts
