// The transaction log, the open map, the memory viewers and packet capture of the automation object.
#include "Automation.h"

#include "AutomationAccess.h"
#include "AutomationHost.h"
#include "AutomationTexts.h"
#include "ConnectionList.h"
#include "PEList.h"
#include "ProbeSetupDlgLogic.h"

namespace
{
constexpr uint32_t kMaxViewerBytes = 4096;
constexpr uint32_t kTypeMask = 0x3F;
} // namespace

AutomationResult CAutomation::CreateLogFile(const Args& a)
{
    // The log refuses links and anything but a regular file; a refusal is an error, not a quiet FALSE.
    if (!m_log.CreateLogFile(a.Text(0)))
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kLogFile);
    return Done(true);
}

AutomationResult CAutomation::EnableLogging(const Args& a)
{
    const bool previous = m_logging;
    m_logging = a.Bool(0);
    return Done(previous);
}

AutomationResult CAutomation::WriteToLog(const Args& a)
{
    m_log.Enable(m_logging);
    m_log.WriteText(a.Text(0));
    m_log.Enable(false);
    return Done(true);
}

const CPEPrimitive* CAutomation::FindNode(uint32_t node) const
{
    if (node > static_cast<uint32_t>(INT32_MAX))
        return nullptr;
    const CPEPrimitive* pe = m_host.ActivePEs().FindByID(static_cast<int32_t>(node));
    return pe && !pe->IsDeleted() ? pe : nullptr;
}

AutomationResult CAutomation::RouteToNode(uint32_t node, bool wantDestId)
{
    const CPEPrimitive* target = FindNode(node);
    if (!target || (wantDestId && (target->TypeFlags & (CPEPrimitive::kNull | CPEPrimitive::kUnknown)) != 0))
        return Fail(TW_ERR_NODE_NOT_FOUND);
    const CPEPrimitive* host = m_host.ActivePEs().GetConnectedHost();
    if (!host)
        return Fail(TW_ERR_NOT_CONNECTED);
    if (host == target)
        return Done(wantDestId ? uint32_t{host->GetDestID()} : 0u);
    uint32_t destId = 0;
    uint32_t hopCount = 0;
    const int32_t status = CRioHal::FindRouteToPE(*host, *target, m_host.ActivePEs(),
                                                  m_host.ActiveConnections(), destId, hopCount, true);
    if (status != 0)
        return Fail(status);
    return Done(wantDestId ? destId : hopCount);
}

AutomationResult CAutomation::GetHopCountForNode(const Args& a)
{
    return RouteToNode(a.U32(0), false);
}

AutomationResult CAutomation::GetDestIDForNode(const Args& a)
{
    return RouteToNode(a.U32(0), true);
}

AutomationResult CAutomation::MapToClipboard(const Args&)
{
    m_host.CopyMapToClipboard();
    return Done(true);
}

template <typename F>
AutomationResult CAutomation::WithViewerOf(uint32_t node, F action)
{
    const CPEPrimitive* pe = FindNode(node);
    if (!pe)
        return Fail(TW_ERR_NODE_NOT_FOUND);
    if (!m_host.HasMemoryViewer())
        return Fail(TW_ERR_FABRIC_NOT_SUPPORTED, AutomationText::kViewerNotAvailable,
                    AutomationFailure::NotAvailable);
    const int32_t status = action(*pe);
    return status != 0 ? Fail(status) : Done(true);
}

AutomationResult CAutomation::MemoryViewerOpen(const Args& a)
{
    if (a.U32(3) > kMaxViewerBytes)
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kNumBytes);
    const MemoryViewerRequest request{a.U32(1), a.U32(2), a.U32(3), a.Bool(4), a.U32(5), a.Bool(6), a.U32(7)};
    return WithViewerOf(a.U32(0),
                        [&](const CPEPrimitive& pe) { return m_host.OpenMemoryViewer(pe, request); });
}

AutomationResult CAutomation::MemoryViewerClose(const Args& a)
{
    return WithViewerOf(a.U32(0), [&](const CPEPrimitive& pe) { return m_host.CloseMemoryViewer(pe); });
}

AutomationResult CAutomation::EnableProbe(const Args& a)
{
    if (a.U8(0) < 1 || a.U8(0) > 3)
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kMode);
    CProbeSetupDlgLogic* setup = m_host.ShowProbeCaptureSetup();
    if (!setup)
        return Done(false);
    if (!setup->SetCaptureParams(a.U32(1), a.U32(2), a.U32(3), a.U32(4), a.U32(5), a.U32(6), a.U8(0),
                                 a.Bool(7)))
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kConfigureProbe);
    const int32_t status = Access([&](CRioHal&) { return setup->EnableCapture(); });
    return status != 0 ? Fail(status, AutomationText::kEnableProbe) : Done(true);
}

AutomationResult CAutomation::DisableProbe(const Args&)
{
    CProbeSetupDlgLogic* setup = m_host.ShowProbeCaptureSetup();
    if (!setup)
        return Done(false);
    const int32_t status = Access([&](CRioHal&) { return setup->DisableCapture(); });
    return status != 0 ? Fail(status, AutomationText::kDisableProbe) : Done(true);
}

AutomationResult CAutomation::GetNodeList(const Args&)
{
    m_log.Enable(m_logging);
    m_log.WriteText("GetNodeList called.\n");
    m_log.Enable(false);
    std::vector<int32_t> nodes;
    for (const auto& pe : m_host.ActivePEs())
        if (!pe->IsDeleted())
            nodes.push_back(static_cast<int32_t>((static_cast<uint32_t>(pe->GetID()) << 16) +
                                                 (pe->TypeFlags & kTypeMask)));
    return Done(std::move(nodes));
}
