#pragma once

#include <string>
#include <string_view>

// Text from a map, a register library or a device made safe for a report page: & < > " ' become
// character references and control characters (other than tab and line breaks) are dropped, so no value
// can open or close markup; text that is not UTF-8 is taken as Windows-1252, as the map writer does.
std::string EscapeHtml(std::string_view text);
