#pragma once

#include <cstdint>
#include <string>

// What the main frame's logic needs of the window that shows it: the view, the connection dialog and a word
// when the title, the panes or the command states change. The Qt main window implements it; tests use a
// recording fake.
class CFrameWindow
{
public:
    virtual ~CFrameWindow() = default;

    virtual void RepaintView() = 0;
    // The view scrolls over width x height.
    virtual void SetViewScrollSize(int32_t width, int32_t height) = 0;
    // The title, a pane text or the connected state changed.
    virtual void FrameStateChanged() = 0;
    // The connection dialog: false when cancelled, else the dialog kind (1-9) and its parameter.
    virtual bool RunConnectDialog(int32_t& dialogKind, uint32_t& parameter) = 0;
    // A command of the window's own tables (the view's and the tools'); false when none has it.
    virtual bool RunWindowCommand(int32_t /*commandId*/) { return false; }
    // The floating route window for two selected PEs of the view, shown or hidden.
    virtual void ShowRouteDialog(int32_t /*firstPE*/, int32_t /*secondPE*/, bool /*visible*/) {}
};
