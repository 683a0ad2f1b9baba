#pragma once

#include <string>

class CNetworkModel;
class CUndoHistory;

// What the network view needs of the window that holds it: the map document, the program-wide undo
// history, the modified flag and the status panes. The main frame implements it; view tests use a
// small fake, so the view's rules are tested without a frame.
class CViewHost
{
public:
    virtual ~CViewHost() = default;

    virtual CNetworkModel& GetNetworkModel() = 0;
    virtual CUndoHistory& GetUndoHistory() = 0;
    // Every edit of the map marks it modified; only New, Open and the saves clear it.
    virtual void SetModified() = 0;
    // The pointer-position pane ("%d,%d" while the pointer is over the page).
    virtual void SetPointerPositionText(const std::string& text) = 0;
    // The map-size pane ("%d x %d").
    virtual void SetMapSizeText(const std::string& text) = 0;
};
