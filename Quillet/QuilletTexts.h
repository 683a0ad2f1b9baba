#pragma once

#include "UserPrompt.h"

#include <cstdint>
#include <string>

// The program's name: the window title without a library, and the caption of its message boxes.
constexpr const char* kQuilletName = "Tarnwick PE Library Editor";

// A message box with the program's caption.
int32_t QuilletMessage(const std::string& text, uint32_t type = MB_OK);

// "%s (%04X%04X)": the common name and the identity, as the tree's root and the title show them.
std::string LibraryCaption(const std::string& commonName, uint16_t deviceId, uint16_t vendorId);
