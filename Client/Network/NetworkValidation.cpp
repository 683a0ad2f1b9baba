#include "NetworkValidation.h"

#include "Clock.h"
#include "ConnectionList.h"
#include "DrawNodeList.h"
#include "NumberNotation.h"
#include "PEList.h"
#include "RioHal.h"
#include "StatusCodes.h"
#include "StatusText.h"
#include "StringPrintf.h"
#include "UserPrompt.h"
#include "ValidationHost.h"
#include "WorkingDlg.h"

#include <algorithm>

namespace
{
bool IsUnknownOrNull(const CPEPrimitive& pe)
{
    return (pe.TypeFlags & (CPEPrimitive::kUnknown | CPEPrimitive::kNull)) != 0;
}

uint32_t NowMs()
{
    return uint32_t(GetClock().TickMs());
}
} // namespace

CNetworkValidation::CNetworkValidation(CRioHal& hal) : m_hal(&hal) {}

CNetworkValidation::~CNetworkValidation()
{
    m_progress.reset();
    if (m_timerID && m_host)
        m_host->KillTimer(m_timerID);
}

// The PE every route starts from: the host the probe is connected to, else the list's first PE (a map
// discovered through the probe lists its host first).
CPEPrimitive* CNetworkValidation::ChooseHost(const CPEList& pes)
{
    CPEPrimitive* host = pes.GetConnectedHost();
    return host && !host->IsDeleted() ? host : pes.GetAt(0);
}

void CNetworkValidation::SetNetwork(CValidationHost* host, CPEList* pes, CConnectionList* conns)
{
    m_host = host;
    StopMonitoring();
    m_currentPE = nullptr;
    m_nodeCursor = 0;
    const bool bind = pes && conns && pes->GetCount() > 1;
    m_pes = bind ? pes : nullptr;
    m_conns = bind ? conns : nullptr;
    m_hostPE = bind ? ChooseHost(*pes) : nullptr;
}

bool CNetworkValidation::StartMonitoring()
{
    m_nodeCursor = 0;
    if (m_timerID && m_host)
        m_host->KillTimer(m_timerID);
    m_timerID = m_host ? m_host->SetTimer(kPeriodMs) : 0;
    return true;
}

bool CNetworkValidation::StopMonitoring()
{
    if (m_timerID && m_host)
        m_host->KillTimer(m_timerID);
    m_timerID = 0;
    if (m_host)
        m_host->SetStatusMessage("");
    return true;
}

CConnectionPrimitive* CNetworkValidation::FindConnectionAtPort(const CPEPrimitive* pe, int32_t port) const
{
    if (!pe || !m_conns)
        return nullptr;
    // Connection ends hold PE IDs; ports compare as the 8-bit numbers the wire carries.
    const int32_t id = pe->GetID();
    const uint8_t p = uint8_t(port);
    CConnectionPrimitive* second = nullptr;
    for (const auto& c : *m_conns)
    {
        if (c->IsDeleted())
            continue;
        if (c->PE1 == id && uint8_t(c->PE1Port) == p)
            return c.get();
        if (c->PE2 == id && uint8_t(c->PE2Port) == p)
            second = c.get();
    }
    return second;
}

CPEPrimitive* CNetworkValidation::GetLinkPartner(const CConnectionPrimitive* connection,
                                                 const CPEPrimitive* pe, int32_t port) const
{
    if (!connection || !pe || !m_pes)
        return nullptr;
    const int32_t id = pe->GetID();
    const uint8_t p = uint8_t(port);
    int32_t partner = -1;
    if (connection->PE1 == id && uint8_t(connection->PE1Port) == p)
        partner = connection->PE2;
    else if (connection->PE2 == id && uint8_t(connection->PE2Port) == p)
        partner = connection->PE1;
    CPEPrimitive* found = partner >= 0 ? m_pes->FindByID(partner) : nullptr;
    return found && !found->IsDeleted() ? found : nullptr;
}

void CNetworkValidation::MarkNode(CPEPrimitive& pe) const
{
    CDrawNodeList* nodes = m_host ? m_host->CurrentNodes() : nullptr;
    if (CDrawNode* node = nodes ? nodes->FindByPrimitive(pe) : nullptr)
        node->SetValidationMarker(pe.Validation);
}

// A PE out of reach stops validation unless it hangs behind a lower-numbered PE that stays reachable:
// then the failure is that PE's, found when it is validated.
bool CNetworkValidation::NoRoute(const CPEPrimitive& pe, const std::string& nodeText,
                                 std::string& message) const
{
    message =
        StringPrintf("Unable to validate %s.\n\nCould not find a route to this node.  Valid routing tables "
                     "are required for network validation.",
                     nodeText.c_str());
    if (pe.NumLocalPorts <= 1)
        return false;
    for (int32_t p = 0; p < pe.NumLocalPorts; ++p)
    {
        const CPEPrimitive* partner = GetLinkPartner(FindConnectionAtPort(&pe, p), &pe, p);
        if (partner && partner != &pe && uint32_t(partner->GetID()) >= uint32_t(pe.GetID()) &&
            !partner->IsNull())
            return false;
    }
    return true;
}

bool CNetworkValidation::ReadFailed(CPEPrimitive& pe, int32_t status, std::string& message) const
{
    pe.Validation.Status = ValidationRecord::kNotResponding;
    MarkNode(pe);
    if (status == TW_ERR_DRV_RIO)
        return true;
    message = StringPrintf("Network Communications Error. System failed with error: %s.",
                           StatusCodeToText(status).c_str());
    return false;
}

int32_t CNetworkValidation::ReadTrainedPorts(const CPEPrimitive& pe, const Address& at, uint32_t& count,
                                             std::unique_ptr<bool[]>& flags) const
{
    count = uint32_t(pe.NumLocalPorts);
    flags = std::make_unique<bool[]>(count);
    int32_t status =
        m_hal->ArePortsTrained(pe.VendorID, pe.DeviceID, 0, at.destID, at.hops, count, flags.get());
    if (status != TW_ERR_UNKNOWN_DEVICE)
        return status;
    count = uint32_t(pe.NumLocalPorts);
    for (uint32_t p = 0; p < count; ++p)
    {
        status = m_hal->IsPortTrained(pe.VendorID, pe.DeviceID, 0, at.destID, at.hops, uint8_t(p), flags[p]);
        if (status != 0)
            return status;
    }
    return 0;
}

bool CNetworkValidation::CheckPort(CPEPrimitive& pe, const Address& at, int32_t port, bool trained,
                                   std::string& message) const
{
    PEPortStatus* status = pe.GetPortStatus(port);
    status->StatusText.clear();
    status->Validated = true;
    CConnectionPrimitive* connection = FindConnectionAtPort(&pe, port);
    CPEPrimitive* partner = GetLinkPartner(connection, &pe, port);
    if (!connection || !partner)
    {
        message =
            "System map error. Cannot not have a PE without a connection to it. System will continue to "
            "operate.";
        return false;
    }
    status->Trained = trained;
    std::string text = "Down";
    if (trained)
    {
        std::string why;
        m_hal->CheckPortIntermittent(pe.VendorID, pe.DeviceID, 0, at.destID, at.hops, uint32_t(port),
                                     status->Error, why);
        text = status->Error ? "Intermittent" : "Up";
        if (status->Error)
            status->StatusText = why;
    }
    else
    {
        status->StatusText = "Port not trained.";
        status->Error = true;
    }
    const int32_t partnerPort = connection->PE1 == pe.GetID() && uint8_t(connection->PE1Port) == uint8_t(port)
                                    ? connection->PE2Port
                                    : connection->PE1Port;
    const PEPortStatus* far = partner->GetPortStatus(partnerPort);
    if (far && far->Validated && !far->Trained)
        text = "Down";
    connection->SetStatus(text);
    return true;
}

bool CNetworkValidation::CheckPorts(CPEPrimitive& pe, const Address& at, std::string& message) const
{
    uint32_t count = 0;
    std::unique_ptr<bool[]> flags;
    const int32_t status = ReadTrainedPorts(pe, at, count, flags);
    if (status != 0)
        return ReadFailed(pe, status, message);
    // The device may report more ports than the map has room for: only the flags read are looked at.
    const int32_t ports = int32_t(std::min<uint32_t>(count, uint32_t(pe.NumLocalPorts)));
    for (int32_t p = 0; p < ports; ++p)
    {
        if (pe.GetPortStatus(p) && !CheckPort(pe, at, p, flags[size_t(p)], message))
            return false;
    }
    return true;
}

void CNetworkValidation::ShowProgress(const std::string& nodeText, int32_t id) const
{
    if (m_progress)
        m_progress->SetStatusText("VALIDATING " + nodeText);
    else if (m_host)
        m_host->SetStatusMessage(StringPrintf("Validating Node ID %d", id + 1));
}

bool CNetworkValidation::ValidateNode(std::string& message)
{
    if (!m_currentPE || !m_hostPE || m_currentPE->IsDeleted() || IsUnknownOrNull(*m_currentPE))
        return true;
    CPEPrimitive& pe = *m_currentPE;
    const int base = GetDefaultBase();
    const std::string nodeText =
        StringPrintf("NodeID %d, DeviceID:%s, VendorID:%s", pe.GetID() + 1,
                     FormatWordText(base, pe.DeviceID).c_str(), FormatWordText(base, pe.VendorID).c_str());
    ShowProgress(nodeText, pe.GetID());

    Address at;
    uint32_t hops = 0;
    if (CRioHal::FindRouteToPE(*m_hostPE, pe, *m_pes, *m_conns, at.destID, hops, false) != 0)
        return NoRoute(pe, nodeText, message);
    at.hops = uint8_t(hops);

    uint16_t deviceID = 0, vendorID = 0;
    const int32_t status = m_hal->GetDeviceAndVendor(0, at.destID, at.hops, deviceID, vendorID);
    if (status != 0)
        return ReadFailed(pe, status, message);
    const bool matches = deviceID == pe.DeviceID && vendorID == pe.VendorID;
    pe.Validation.Status = matches ? ValidationRecord::kOK : ValidationRecord::kIdentityMismatch;
    pe.Validation.MismatchDeviceID = matches || deviceID == pe.DeviceID ? 0xFFFF : deviceID;
    pe.Validation.MismatchVendorID = matches || vendorID == pe.VendorID ? 0xFFFF : vendorID;
    MarkNode(pe);
    return pe.NumLocalPorts <= 0 || CheckPorts(pe, at, message);
}

bool CNetworkValidation::ValidateNetwork(std::string& message, bool showProgress)
{
    if (!m_pes)
        return true;
    StopMonitoring();
    if (showProgress && !m_progress)
        m_progress = std::make_unique<CWorkingDlg>("Validating RapidIO Network.  Please wait...");
    else if (!showProgress)
        m_progress.reset();
    m_hostPE = ChooseHost(*m_pes);
    bool result = true;
    for (int i = 0; i < m_pes->GetCount() && result; ++i)
    {
        m_currentPE = m_pes->GetAt(i);
        result = ValidateNode(message);
    }
    m_progress.reset();
    if (m_host)
        m_host->SetStatusMessage("");
    return result;
}

void CNetworkValidation::OnTimer()
{
    if (m_timerID && m_host)
        m_host->KillTimer(m_timerID);
    m_timerID = 0;
    if (!m_pes || m_pes->GetCount() == 0)
    {
        StopMonitoring();
        return;
    }
    const uint32_t start = NowMs();
    std::string message;
    bool failed = false;
    for (int visited = 0; !failed;)
    {
        if (m_nodeCursor >= m_pes->GetCount())
            m_nodeCursor = 0;
        m_currentPE = m_pes->GetAt(m_nodeCursor);
        if (!ValidateNode(message))
        {
            failed = true;
            GetUserPrompt().MessageBox(message + " System Health Monitoring will now be disabled.",
                                       "System Health Monitoring", MB_OK | MB_ICONEXCLAMATION);
            StopMonitoring(); // the status line no longer names the PE it failed on
            break;
        }
        ++m_nodeCursor;
        const uint32_t now = NowMs();
        if (++visited == m_pes->GetCount() || now < start || now - start >= kTickBudgetMs)
            break;
    }
    if (m_host)
        m_host->RepaintView();
    if (!failed && m_host)
        m_timerID = m_host->SetTimer(kPeriodMs);
}
