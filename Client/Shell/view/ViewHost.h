#pragma once

#include "LabelOptions.h"

#include <cstdint>
#include <string>

class CNetworkModel;
class CPreferences;
class CRioHal;
class CUndoHistory;

// What the network view needs of the window that holds it: the map document, the program-wide undo
// history, the modified flag, the status panes, and the target-access object and preferences the view's
// commands use. The main frame implements it; view tests use a
// small fake, so the view's rules are tested without a frame.
class CViewHost
{
public:
    virtual ~CViewHost() = default;

    virtual CNetworkModel& GetNetworkModel() = 0;
    virtual CUndoHistory& GetUndoHistory() = 0;
    virtual CRioHal& Hal() = 0;
    virtual CPreferences& Preferences() = 0;
    // Every edit of the map marks it modified; only New, Open and the saves clear it.
    virtual void SetModified() = 0;
    // The pointer-position pane ("%d,%d" while the pointer is over the page).
    virtual void SetPointerPositionText(const std::string& text) = 0;
    // The map-size pane ("%d x %d").
    virtual void SetMapSizeText(const std::string& text) = 0;

    // Runs a command of the frame or of a tool on the view's context (the PE information on a double
    // click, the link status of a connection end); false when nobody handles it.
    virtual bool RunCommand(int32_t /*commandId*/) { return false; }
    // The network browser follows a single selected PE.
    virtual void SelectPEInBrowser(int32_t /*pe*/) {}
    // The route dialog of two selected PEs, shown for PEs with secondary IDs and hidden otherwise.
    virtual void ShowRouteDialog(int32_t /*firstPE*/, int32_t /*secondPE*/, bool /*visible*/) {}

    // The preferences the view reads: the pictures behind the map and the label options of a print
    // (the host's preferences unless it keeps these apart).
    virtual bool DrawWaterMark();
    virtual bool DrawWordMark();
    virtual LabelOptions GetPrintLabels();
    virtual void SetPrintLabels(const LabelOptions& labels);
};
