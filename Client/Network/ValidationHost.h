#pragma once

#include <cstdint>
#include <string>

class CDrawNodeList;

// What network validation needs of the window it works for: the status bar, the map's current drawing
// (for the node markers) and its repaint, and a repeating timer that calls CNetworkValidation::OnTimer
// and skips its tick while a long operation holds the busy gate.
class CValidationHost
{
public:
    virtual ~CValidationHost() = default;
    virtual void SetStatusMessage(const std::string& text) = 0;
    // The node list of the drawing shown now; null when there is none.
    virtual CDrawNodeList* CurrentNodes() = 0;
    virtual void RepaintView() = 0;
    // Returns a non-zero timer ID, or 0 when no timer could be set.
    virtual uint32_t SetTimer(uint32_t periodMs) = 0;
    virtual void KillTimer(uint32_t timerID) = 0;
};
