/*
 * Shows messages through GetUserPrompt and builds library captions: device 1234h and vendor ABCDh
 * give "Name (1234ABCD)".
 */
#include "QuilletTexts.h"

#include "StringPrintf.h"

int32_t QuilletMessage(const std::string& text, uint32_t type)
{
    return GetUserPrompt().MessageBox(text, kQuilletName, type);
}

std::string LibraryCaption(const std::string& commonName, uint16_t deviceId, uint16_t vendorId)
{
    return StringPrintf("%s (%04X%04X)", commonName.c_str(), deviceId, vendorId);
}
