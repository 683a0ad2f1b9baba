#pragma once

#include "AutomationHost.h"

class CMainFrame;

// The main frame's side of the automation: its connected flag, its active map, its copy-map command,
// its memory viewers and its packet-capture set-up, as the automation's host interface asks for them.
class CFrameAutomationHost : public CAutomationHost
{
public:
    explicit CFrameAutomationHost(CMainFrame& frame) : m_frame(frame) {}

    CRioHal& Hal() override;
    bool IsConnected() const override;
    const CPEList& ActivePEs() const override;
    const CConnectionList& ActiveConnections() const override;
    void CopyMapToClipboard() override;
    bool HasMemoryViewer() const override { return true; }
    int32_t OpenMemoryViewer(const CPEPrimitive& pe, const MemoryViewerRequest& request) override;
    int32_t CloseMemoryViewer(const CPEPrimitive& pe) override;
    CProbeSetupDlgLogic* ShowProbeCaptureSetup() override;

private:
    CMainFrame& m_frame;
};
