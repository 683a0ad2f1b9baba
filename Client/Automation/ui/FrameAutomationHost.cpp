#include "FrameAutomationHost.h"

#include "FrameCommands.h"
#include "MainFrame.h"
#include "StatusCodes.h"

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

int32_t CFrameAutomationHost::OpenMemoryViewer(const CPEPrimitive&, const MemoryViewerRequest&)
{
    return TW_ERR_FABRIC_NOT_SUPPORTED;
}

int32_t CFrameAutomationHost::CloseMemoryViewer(const CPEPrimitive&)
{
    return TW_ERR_FABRIC_NOT_SUPPORTED;
}
