#include "DataGenDlgLogic.h"

#include "BusyScope.h"
#include "DrawNode.h"
#include "DrawNodeList.h"
#include "NetworkModel.h"
#include "NumberNotation.h"
#include "ProbeConnection.h"
#include "RioHal.h"
#include "SettingsStore.h"
#include "StatusCodes.h"
#include "StatusText.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

namespace
{
constexpr const char* kNotConnected = "Invalid socket or not connected.  Unable to enable traffic generator.";

bool LargeIDs()
{
    return GetDefaultDestIDSize() == 16;
}

// Server statuses after which the generator is no longer running.
bool StopsGenerator(int32_t status)
{
    return status == TW_ERR_DG_RESET || status == TW_ERR_DG_NOT_FOUND ||
           status == TW_ERR_DG_UNKNOWN_REQUEST || status == TW_ERR_DRV_NO_DATA_GEN;
}
} // namespace

CDataGenDlgLogic::CDataGenDlgLogic(CRioHal& hal) : m_hal(hal) {}

// A window that goes while traffic runs stops it first.
CDataGenDlgLogic::~CDataGenDlgLogic()
{
    if (m_enabled)
    {
        m_redraw = nullptr;
        m_changed = nullptr;
        Stop();
    }
}

bool CDataGenDlgLogic::SetSource(CPEPrimitive* source, const bool* connected, CNetworkModel* model,
                                 std::function<void()> redraw)
{
    if (!source || !model)
        return false;
    m_permitSelf = true;
    m_source = source;
    m_destination = nullptr;
    m_sourceDestID = source->IsProbeHost ? DataGenRequest::kProbeHostSource : source->GetDestID();
    m_connected = connected;
    m_model = model;
    m_redraw = std::move(redraw);
    m_enabled = false;
    if (CDrawNode* node = m_model->CurrentNodes().FindByPrimitive(*source))
        node->SetTrafficSource(false);
    Redraw();
    m_nodeID = source->GetID();
    destIDText.clear();
    addressText.clear();
    sizeText.clear();
    controlText.clear();
    m_steps.clear();
    Changed();
    return true;
}

std::string CDataGenDlgLogic::Title() const
{
    return StringPrintf("Traffic Generator - Node %d, DestID %d", m_nodeID + 1, int(m_sourceDestID));
}

std::string CDataGenDlgLogic::RateCaption(uint32_t type)
{
    if (type == kDoorbell)
        return "Transaction Rate (Doorbells / second)";
    if (type == kMessage)
        return "Transaction Rate (Messages / second)";
    return "Requested Transfer Rate (x1000 Bytes / second)";
}

std::string CDataGenDlgLogic::ProfileRateCaption() const
{
    return m_type <= kNread ? "Rate (1000 B/s)" : "Rate (Hz)";
}

std::string CDataGenDlgLogic::RateText() const
{
    return StringPrintf("%d", int(m_slider));
}

bool CDataGenDlgLogic::IsConnected() const
{
    const CProbeConnection* connection = m_hal.GetConnection();
    return connection && connection->IsConnected() && m_connected && *m_connected;
}

void CDataGenDlgLogic::Changed()
{
    if (m_changed)
        m_changed();
}

void CDataGenDlgLogic::Redraw()
{
    if (m_redraw)
        m_redraw();
}

void CDataGenDlgLogic::SetSettingsEnabled(bool enabled)
{
    m_settingsEnabled = enabled;
    if (enabled)
        m_statusLine.clear();
}

// The source's traffic-source mark and one traffic-destination mark on the destination's node.
void CDataGenDlgLogic::SetMarks(bool on)
{
    if (on == m_marked || !m_model)
        return;
    CDrawNodeList& nodes = m_model->CurrentNodes();
    if (CDrawNode* node = m_source ? nodes.FindByPrimitive(*m_source) : nullptr)
        node->SetTrafficSource(on);
    if (on)
        m_markedDestination = m_destination;
    if (CDrawNode* node = m_markedDestination ? nodes.FindByPrimitive(*m_markedDestination) : nullptr)
        node->AddTrafficDestination(on);
    m_marked = on;
    Redraw();
}

// The window as it is once traffic no longer flows.
void CDataGenDlgLogic::EnterStoppedState()
{
    m_enabled = false;
    m_timer = false;
    SetSettingsEnabled(true);
    SetMarks(false);
    Changed();
}

// A stop the probe did not confirm leaves the window running, so that it never shows stopped while
// the probe goes on sending; a link that is gone leaves nothing to stop.
bool CDataGenDlgLogic::Stop()
{
    const int32_t status = SendCommand(DataGenRequest::kStop);
    if (status != 0 && m_enabled)
    {
        // Server statuses were shown by the exchange; a failed exchange says nothing itself.
        if (status == TW_ERR_SEND_DATA_GEN || status == TW_ERR_RECV_DATA_GEN || status == TW_ERR_INCORRECT_RESPONSE)
            ShowMessage(StringPrintf("Unable to send command to server.\nError %d\n%s", int(status),
                                     StatusCodeToText(status).c_str()));
        Changed();
        return false;
    }
    EnterStoppedState();
    return true;
}

DataGenRequest CDataGenDlgLogic::BuildRequest(uint32_t command) const
{
    DataGenRequest r;
    r.command = command;
    r.largeIds = LargeIDs();
    r.sourceDestId = m_sourceDestID;
    if (IsRemoteSource())
        r.controlAddress = m_controlAddress;
    const DataGenStep fixedStep{1, m_slider * kRateFactor};
    if (command == DataGenRequest::kChangeRate)
        r.steps = {fixedStep};
    if (command == DataGenRequest::kStart)
    {
        r.transactionType = m_type;
        r.priority = m_priority;
        r.destId = m_destID;
        const uint64_t address = m_address.Low64();
        r.addressHigh = uint32_t(address >> 32);
        r.addressLow = uint32_t(address);
        r.bufferSize = m_size;
        r.repeat = m_fixed || m_repeat;
        r.steps = m_fixed ? std::vector<DataGenStep>{fixedStep} : m_steps;
    }
    return r;
}

int32_t CDataGenDlgLogic::SendCommand(uint32_t command)
{
    if (!IsConnected())
    {
        EnterStoppedState();
        return TW_ERR_SOCKET_INVALID;
    }
    const CBusyScope busy;
    std::vector<uint8_t> bytes;
    const int32_t exchange = m_hal.DataGeneration(BuildRequest(command).Encode(), bytes);
    DataGenReply reply;
    if (exchange != 0)
        return exchange;
    if (!DataGenReply::Decode(bytes, reply))
        return TW_ERR_INCORRECT_RESPONSE;
    if (reply.status != 0)
    {
        if (StopsGenerator(reply.status))
            EnterStoppedState();
        ShowMessage("Traffic Generator Error.\n\n" + StatusCodeToText(reply.status));
        return reply.status;
    }
    if (command == DataGenRequest::kStatus)
    {
        if (!m_fixed && reply.step < m_steps.size())
            m_slider = m_steps[reply.step].rate / kRateFactor;
        m_statusLine = reply.lagging ? "Lagging" : "";
        // A once-only profile that has ended leaves nothing flowing: the window stops as a whole.
        if (reply.finished)
            EnterStoppedState();
        Changed();
    }
    return 0;
}

bool CDataGenDlgLogic::CheckControlAddress()
{
    if (controlText.empty())
        return ShowMessage(
                   "Please enter the address of the control structure on the remote traffic generator."),
               false;
    uint32_t value = 0;
    if (!ParseDwordEntry(controlText, &value, false))
        return ShowMessage("Invalid control structure address format.  Please re-enter."), false;
    m_controlAddress = value;
    return true;
}

bool CDataGenDlgLogic::CheckDestID(bool ask)
{
    if (destIDText.empty())
        return ShowMessage("Please enter a destination ID."), false;
    uint32_t value = 0;
    if (!ParseDwordEntry(destIDText, &value, false))
        return ShowMessage("Invalid destination ID format.  Please re-enter."), false;
    const uint32_t limit = LargeIDs() ? 0xFFFF : 0xFF;
    if (value >= limit)
        return ShowMessage(
                   StringPrintf("Invalid destination ID value.  Please enter number between 0 and %d (%Xh).",
                                int(limit - 1), limit - 1)),
               false;
    m_destID = uint16_t(value);
    m_destination = m_model ? m_model->ActivePEs.FindByDestID(m_destID) : nullptr;
    if (!m_destination)
    {
        if (!ask)
            return ShowMessage("There is no PE with that destination ID"), false;
        return ShowMessage(
                   "There is no PE with the specified destination ID.\n\r\n\rDo you wish to enable the "
                   "traffic generator anyway?",
                   MB_YESNO) == IDYES;
    }
    if (m_destination == m_source && (IsRemoteSource() || !m_permitSelf))
    {
        m_destination = nullptr;
        return ShowMessage(
                   "This PE cannot send data to itself.  Please choose another PE as the destination."),
               false;
    }
    return true;
}

bool CDataGenDlgLogic::CheckAddress()
{
    if (addressText.empty())
        return ShowMessage("Please enter a destination RapidIO address."), false;
    CUInt128 value;
    // The request carries 64 address bits: a larger address is refused, not cut.
    if (!ParseUInt128Entry(addressText, &value, false) || value.Word(2) != 0 || value.Word(3) != 0)
        return ShowMessage("Invalid destination RapidIO address format.  Please re-enter."), false;
    m_address = value;
    return true;
}

bool CDataGenDlgLogic::CheckSize()
{
    if (sizeText.empty())
        return ShowMessage("Please enter a destination buffer size."), false;
    uint32_t value = 0;
    if (!ParseDwordEntry(sizeText, &value, false))
        return ShowMessage("Invalid destination buffer size format.  Please re-enter."), false;
    m_size = value;
    return true;
}

// Under the tables the PEs hold now, not the edited ones.
bool CDataGenDlgLogic::RouteExists() const
{
    if (!m_source || !m_destination || !m_model)
        return false;
    uint32_t destID = 0, hopCount = 0;
    return CRioHal::FindRouteToPE(*m_source, *m_destination, m_model->ActivePEs, m_model->ActiveConnections,
                                  destID, hopCount, false) == 0;
}

bool CDataGenDlgLogic::Start()
{
    if (IsRemoteSource() && !CheckControlAddress())
        return false;
    if (!CheckDestID(true) || !CheckAddress() || !CheckSize())
        return false;
    if (m_destination && !RouteExists() &&
        ShowMessage(
            "Warning:\n\nRouting tables do not support a route between the source and\ndestination PEs. Do "
            "you wish to proceed anyway?",
            MB_YESNO) != IDYES)
        return false;
    SetSettingsEnabled(false);
    if (const int32_t status = SendCommand(DataGenRequest::kStart))
    {
        ShowMessage(StringPrintf("Unable to send command to server.\nError %d\n%s", int(status),
                                 StatusCodeToText(status).c_str()));
        SetSettingsEnabled(true);
        return false;
    }
    m_enabled = true;
    m_timer = true;
    SetMarks(true);
    return true;
}

void CDataGenDlgLogic::OnEnable(bool checked)
{
    if (!m_source)
        return;
    if (!IsConnected())
    {
        m_enabled = false;
        ShowMessage(kNotConnected);
        Changed();
        return;
    }
    if (!checked)
        Stop();
    else if (!Start())
        m_enabled = false;
    Changed();
}

void CDataGenDlgLogic::OnSliderMoved(uint32_t position)
{
    m_slider = std::clamp(position, kMinRate, kMaxRate);
    if (m_enabled && SendCommand(DataGenRequest::kChangeRate) != 0)
        EnterStoppedState();
    Changed();
}

void CDataGenDlgLogic::OnTest()
{
    if (!IsConnected())
    {
        m_enabled = false;
        ShowMessage(kNotConnected);
        Changed();
        return;
    }
    if (!CheckControlAddress())
        return;
    if (m_destination && !RouteExists())
    {
        ShowMessage(
            "Error:\n\nRouting tables do not support a route between the source and\ndestination PEs.  "
            "Please upload or generate/download tables.");
        return;
    }
    if (SendCommand(DataGenRequest::kTest) != 0)
    {
        m_enabled = false;
        SetSettingsEnabled(true);
        Changed();
        return;
    }
    ShowMessage("Control structure address appears to be valid.");
}

void CDataGenDlgLogic::OnShowRoute()
{
    if (!m_source || !CheckDestID(false))
        return;
    if (!RouteExists())
        ShowMessage(
            "Warning:\n\nRouting tables do not support a route between the source and destination PEs.");
    m_model->ClearVisualRoutes();
    if (m_destination)
    {
        m_model->MarkVisualRoute(m_source->GetID(), m_source->GetDestID(), m_destination->GetID(), m_destID,
                                 true);
        m_model->MarkVisualRoute(m_source->GetID(), m_source->GetDestID(), m_destination->GetID(), m_destID,
                                 false);
    }
    Redraw();
}

void CDataGenDlgLogic::OnOk()
{
    if (!CheckDestID(false) && m_enabled)
        Stop();
}

void CDataGenDlgLogic::OnFixed()
{
    m_fixed = true;
    Changed();
}

bool CDataGenDlgLogic::OnDynamic()
{
    m_fixed = false;
    Changed();
    return m_steps.empty();
}

void CDataGenDlgLogic::ProfileEdited(bool accepted)
{
    if (m_steps.empty())
    {
        ShowMessage("No Dynamic Data Generation profile specified.  Reverting to 'Fixed' mode.");
        m_fixed = true;
    }
    else if (accepted)
        m_slider = std::clamp(m_steps[0].rate / kRateFactor, kMinRate, kMaxRate);
    Changed();
}

void CDataGenDlgLogic::OnTimer()
{
    if (m_enabled && m_timer)
        SendCommand(DataGenRequest::kStatus);
}

void CDataGenDlgLogic::Unbind()
{
    m_marked = false;
    m_source = m_destination = m_markedDestination = nullptr;
    m_model = nullptr;
    m_redraw = nullptr;
    if (m_enabled)
        SendCommand(DataGenRequest::kStop);
    m_enabled = m_timer = false;
    m_nodeID = -1;
    SetSettingsEnabled(true);
    Changed();
}

bool CDataGenDlgLogic::QueryClose()
{
    if (!m_enabled)
        return true;
    if (ShowMessage(
            "Closing this window will terminate traffic generation from this node.\nIf you want to hide the "
            "window and keep the traffic generator running, use the minimize\nbutton instead.\n\nDo you "
            "want to disable the traffic generator and close the dialog?",
            MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    return Stop();
}
