/*
 * Offers a menu command that opens the port and lane mapping dialog for the PE in the current
 * view. DeclareCommands registers it as enabled when that PE is served and the tool is connected.
 * Its handler calls OpenMapping, which checks the PE again, warns unless the link is JTAG or I2C,
 * and then shows the dialog.
 */
#include "LaneTools.h"

#include "CPSQuadConfigDlg.h"
#include "CommandTable.h"
#include "ConnectionKind.h"
#include "CpsGen2PortMap.h"
#include "CpsLaneTarget.h"
#include "NbMessageBox.h"
#include "NetworkModel.h"
#include "Preferences.h"
#include "ProbeConnection.h"
#include "RioHal.h"
#include "UserPrompt.h"

CLaneTools::CLaneTools(QWidget* frame, CNetworkModel& model, CRioHal& hal, CPreferences& preferences,
                       std::function<ViewContext()> context, std::function<bool()> isConnected)
    : QObject(frame), m_frame(frame), m_model(model), m_hal(hal), m_preferences(preferences),
      m_context(std::move(context)), m_isConnected(std::move(isConnected))
{
}

bool CLaneTools::ContextServed() const
{
    return CpsGen2Served(m_model.ActivePEs.FindByID(m_context().PE));
}

void CLaneTools::DeclareCommands(CCommandTable& table)
{
    table.Add({.id = kPortLaneMapping,
               .text = "Port/Lane Mapping and Control...",
               .statusTip = "Map the switch's ports onto its lanes and set up each lane",
               .enabled = WhenIdle([this] { return ContextServed() && m_isConnected(); }),
               .handler = [this] { OpenMapping(m_context().PE); }});
}

CCPSQuadConfigDlg* CLaneTools::OpenMapping(int32_t pe)
{
    const CPEPrimitive* target = m_model.ActivePEs.FindByID(pe);
    if (!CpsGen2Served(target))
        return nullptr;
    const CProbeConnection* link = m_hal.GetConnection();
    if (!link || (link->GetKind() != CONN_JTAG && link->GetKind() != CONN_I2C))
        CnbMessageBox().DoMessageBox("PLMCWarning", kWarning, MB_OK | MB_ICONEXCLAMATION);
    m_connected = m_isConnected();
    // This is a reference to the member pointer, so a dialog made below is kept for the next call.
    // A 1616 device uses m_dialog1616; other served devices share m_dialog1848.
    CCPSQuadConfigDlg*& dialog = CpsGen2Is1616(target->DeviceID) ? m_dialog1616 : m_dialog1848;
    if (!dialog)
        dialog = new CCPSQuadConfigDlg(m_hal, m_model, m_connected, m_frame);
    dialog->SetTarget(pe, m_preferences.UseRoutingTables());
    dialog->show();
    dialog->raise();
    dialog->Rebuild();
    return dialog;
}
