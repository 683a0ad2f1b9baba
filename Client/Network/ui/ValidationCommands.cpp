#include "ValidationCommands.h"

#include "CommandTable.h"
#include "GatedTimer.h"
#include "NetworkModel.h"
#include "UserPrompt.h"

CValidationCommands::CValidationCommands(CRioHal& hal, Frame frame, QObject* parent)
    : QObject(parent), m_frame(std::move(frame)), m_timer(new CGatedTimer(this)), m_validation(hal)
{
    connect(m_timer, &CGatedTimer::Tick, this, [this] { m_validation.OnTimer(); });
}

CValidationCommands::~CValidationCommands()
{
    m_timer->Stop();
}

void CValidationCommands::Declare(CCommandTable& table)
{
    table.Add({.id = kHealthMonitoring,
               .text = "System &Health Monitoring",
               .statusTip = "Validate the network again and again while connected",
               .enabled = [this] { return CanMonitor(); },
               .checked = [this] { return m_validation.IsMonitoring(); },
               .handler = [this] { OnHealthMonitoring(); }});
    table.Add({.id = kValidateNetwork,
               .text = "&Validate Network",
               .statusTip = "Compare the map with the fabric once",
               .enabled = WhenIdle([this] { return CanValidate(); }),
               .handler = [this] { OnValidateNetwork(); }});
}

bool CValidationCommands::CanMonitor() const
{
    return m_frame.isConnected() && m_frame.model().ActivePEs.GetCount() >= 2;
}

void CValidationCommands::Bind()
{
    CNetworkModel& model = m_frame.model();
    m_validation.SetNetwork(this, &model.ActivePEs, &model.ActiveConnections);
}

void CValidationCommands::OnHealthMonitoring()
{
    if (m_validation.IsMonitoring())
    {
        m_validation.StopMonitoring();
        return;
    }
    Bind();
    m_validation.StartMonitoring();
}

void CValidationCommands::OnValidateNetwork()
{
    if (m_frame.model().ActivePEs.GetCount() < 2)
        return;
    const bool wasMonitoring = m_validation.IsMonitoring();
    if (wasMonitoring)
        m_validation.StopMonitoring();
    Bind();
    std::string message;
    if (!m_validation.ValidateNetwork(message, true))
    {
        ShowMessage(wasMonitoring ? message + ". System Health Monitoring will now be disabled." : message,
                    MB_OK | MB_ICONEXCLAMATION);
    }
    else if (wasMonitoring)
    {
        m_validation.StartMonitoring();
    }
    m_frame.repaint();
}

CDrawNodeList* CValidationCommands::CurrentNodes()
{
    return &m_frame.model().CurrentNodes();
}

uint32_t CValidationCommands::SetTimer(uint32_t periodMs)
{
    m_timer->Start(int(periodMs));
    return m_timerID = 1;
}

void CValidationCommands::KillTimer(uint32_t timerID)
{
    if (timerID == m_timerID)
        m_timer->Stop();
    m_timerID = 0;
}
