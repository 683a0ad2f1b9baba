#pragma once

#include <string>

// The maker's web address, a setting (the user's "Preferences", "MakerWebAddress"), which the Help
// menu opens in the browser; only an http or https address is ever handed on.
std::string GetMakerWebAddress();
// Its host name, the Help menu item's text; empty when the address is not http or https.
std::string MakerWebHostName(const std::string& address);
