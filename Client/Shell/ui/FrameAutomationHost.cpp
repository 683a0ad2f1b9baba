/*
 * Passes automation requests on to the main frame, keeping no state beyond the frame reference.
 * The PE and connection lists are the live ones of the frame's current map, not copies, and
 * commands take the same path as the frame's own menu items.
 */
#include "FrameAutomationHost.h"

#include "FrameCommands.h"
#include "MainFrame.h"
#include "ProbeTools.h"
#include "StatusCodes.h"

CRioHal& CFrameAutomationHost::Hal()
{
    return m_frame.Logic().Hal();
}

bool CFrameAutomationHost::IsConnected() const
{
    return m_frame.Logic().IsConnected();
}

const CPEList& CFrameAutomationHost::ActivePEs() const
{
    return m_frame.Logic().Model().ActivePEs;
}

const CConnectionList& CFrameAutomationHost::ActiveConnections() const
{
    return m_frame.Logic().Model().ActiveConnections;
}

void CFrameAutomationHost::CopyMapToClipboard()
{
    m_frame.RunCommand(ViewCommand::kCopyMap);
}

int32_t CFrameAutomationHost::OpenMemoryViewer(const CPEPrimitive& pe, const MemoryViewerRequest& request)
{
    // Widened to 64 bits before the shift, since shifting a 32-bit value by 32 is undefined: high
    // 0x1 and low 0x20 give 0x100000020.
    const uint64_t start = uint64_t{request.addressHigh} << 32 | request.addressLow;
    // The frame has told the user why it could not (most often: no route to the PE).
    const bool opened =
        m_frame.OpenMemoryViewer(pe.GetID(), true, start, request.byteCount, request.bigEndian,
                                 request.wordSize, request.showAscii, static_cast<int32_t>(request.columns));
    return opened ? 0 : TW_ERR_NO_ROUTE;
}

int32_t CFrameAutomationHost::CloseMemoryViewer(const CPEPrimitive& pe)
{
    m_frame.CloseMemoryViewer(pe.GetID());
    // The frame's close returns nothing, so success is reported whether or not a viewer was open.
    return 0;
}

CProbeSetupDlgLogic* CFrameAutomationHost::ShowProbeCaptureSetup()
{
    return m_frame.ProbeTools().ShowCaptureSetup();
}
