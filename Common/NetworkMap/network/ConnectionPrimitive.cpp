/*
 * Keeps a connection's status text and code in step; the match is exact, so "up" gives kDown.
 */
#include "ConnectionPrimitive.h"

void CConnectionPrimitive::SetStatus(const std::string& text)
{
    StatusText = text;
    Status = text == "Up" ? kUp : text == "Intermittent" ? kIntermittent : kDown;
}
