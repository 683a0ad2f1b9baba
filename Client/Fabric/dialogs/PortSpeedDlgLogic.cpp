/*
 * Changes the speed of one port over the connected host and, on request, of the port at the other
 * end of its link. SetTarget runs first: it looks up both PEs and the host and reads the speed the
 * port has now. Ok then searches the routes afresh, picks which end goes first, refuses when the
 * second change would have to cross the link that the first one takes down, and writes the same
 * speed to the ends concerned. FindRoute leaves each route, destination ID and hop count in a
 * Target record, from which PartnerFirst, ReachedThroughOwnPort and ChangeSpeed work.
 */
#include "PortSpeedDlgLogic.h"

#include "ConnectionKind.h"
#include "NbMessageBox.h"
#include "NetworkModel.h"
#include "ProbeConnection.h"
#include "RioHal.h"
#include "RouteHop.h"
#include "StatusCodes.h"
#include "StatusText.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <algorithm>

namespace
{
constexpr const char* kPartnerWarning =
    "NOTE:  Not changing the port speed of the link partner will cause the link to go down if it is "
    "currently "
    "trained.  In some circumstances, the network may need to be re-discovered in order to recover the "
    "link.\n\nDo you wish to proceed?";

void ShowError(int32_t status, const std::string& caption)
{
    // Status codes are negative, so the sign is turned for display: -5 reads "Error 5".
    GetUserPrompt().MessageBox(StringPrintf("Error %d:\n\n%s", -status, StatusCodeToText(status).c_str()),
                               caption, MB_OK | MB_ICONERROR);
}

bool IsSpeed(uint32_t mhz)
{
    // The match is exact: 3125 passes, 3000 does not.
    return std::find(std::begin(CPortSpeedDlgLogic::kSpeeds), std::end(CPortSpeedDlgLogic::kSpeeds), mhz) !=
           std::end(CPortSpeedDlgLogic::kSpeeds);
}
} // namespace

bool CPortSpeedDlgLogic::SetTarget(CNetworkModel& model, int32_t node, int32_t port, int32_t partnerNode,
                                   int32_t partnerPort, const bool& connected)
{
    // The model is kept by address and FindRoute reads it again on OK, so it has to outlive the
    // dialog's use.
    m_model = &model;
    m_connected = &connected;
    m_pe.PE = model.ActivePEs.FindByID(node);
    m_pe.Port = port;
    // A missing partner is no failure here. It matters when the partner's speed is to be changed
    // too, and FindRoute refuses it then.
    m_partner.PE = model.ActivePEs.FindByID(partnerNode);
    m_partner.Port = partnerPort;
    m_host = model.ActivePEs.GetConnectedHost();
    if (!m_pe.PE)
        return false;
    // Set before the early returns below, so a PE that is not connected, or whose speed cannot be
    // read, leaves 1250 rather than the speed of an earlier target.
    m_speed = 1250;
    // Not connected there is no host to route from and nothing to read.
    if (!connected || !m_host)
        return true;
    const int32_t status = CRioHal::FindRouteToPE(*m_host, *m_pe.PE, model.ActivePEs, model.ActiveConnections,
                                                  m_pe.DestID, m_pe.HopCount, false, &m_pe.Route);
    if (status != 0)
    {
        ShowError(status, "Unable to change port speed [1]");
        return false;
    }
    // Read into a local first: m_speed takes the value after it has passed IsSpeed, so the dialog
    // does not start from a speed outside kSpeeds.
    uint32_t mhz = 0;
    if (const int32_t read = m_hal.GetPortSpeedMHz(m_pe.PE->VendorID, m_pe.PE->DeviceID, 0, m_pe.DestID,
                                                   uint8_t(m_pe.HopCount), uint8_t(port), mhz);
        read != 0)
    {
        ShowError(read, "Unable to determine current port speed.");
        return false;
    }
    if (!IsSpeed(mhz))
    {
        GetUserPrompt().MessageBox("Invlaid port current port speed.",
                                   "Unable to determine current port speed.", MB_OK | MB_ICONERROR);
        return false;
    }
    m_speed = mhz;
    return true;
}

std::string CPortSpeedDlgLogic::Title() const
{
    // Nodes are numbered from 1 for the user: ID 4 shows as "Node 5". Without a PE the title says
    // node 0.
    return StringPrintf("Set Port Speed - Port %d of Node %d", m_pe.Port, m_pe.PE ? m_pe.PE->GetID() + 1 : 0);
}

bool CPortSpeedDlgLogic::IsDirect() const
{
    // A missing or closed link counts as not direct, so Ok then goes through the partner warning
    // and the reachability checks.
    const CProbeConnection* link = m_hal.GetConnection();
    return link && link->IsConnected() && (link->GetKind() == CONN_JTAG || link->GetKind() == CONN_I2C);
}

bool CPortSpeedDlgLogic::FindRoute(Target& target, const char* noRouteText, const char* noRouteCaption,
                                   const char* errorCaption)
{
    // The host was looked up by SetTarget and is not looked up again here. No host and no PE are
    // both reported as not connected.
    if (!target.PE || !m_host)
    {
        ShowError(TW_ERR_NOT_CONNECTED, errorCaption);
        return false;
    }
    // The device holds the tables as last transferred: edits not yet downloaded lead nowhere.
    const int32_t status =
        CRioHal::FindRouteToPE(*m_host, *target.PE, m_model->ActivePEs, m_model->ActiveConnections,
                               target.DestID, target.HopCount, false, &target.Route);
    // A missing route gets the caller's own advice, other failures the status text. Both end in
    // false, and the user has been told by then.
    if (status == TW_ERR_NO_ROUTE)
        GetUserPrompt().MessageBox(noRouteText, noRouteCaption, MB_OK | MB_ICONERROR);
    else if (status != 0)
        ShowError(status, errorCaption);
    return status == 0;
}

bool CPortSpeedDlgLogic::ReachedThroughOwnPort(const Target& target)
{
    // The connected host itself has an empty route: no link of its own carries the access.
    if (target.Route.GetNumHops() == 0)
        return false;
    // The last hop ends at the target, so its InPort is the port by which the access enters. With
    // three hops and GetHop(2)->InPort equal to 4, changing port 4 would cut the path in use,
    // while changing port 2 would not.
    return int32_t(target.Route.GetHop(target.Route.GetNumHops() - 1)->InPort) == target.Port;
}

bool CPortSpeedDlgLogic::PartnerFirst() const
{
    // The partner goes first when the two routes have a far node in common and the PE's route is
    // the shorter one, which puts the partner behind the PE. With a PE route ending at node 3 and
    // a partner route through 3 to 7, node 3 is shared and 1 < 2, so 7 is changed while the link
    // still carries the access. Routes without a common node, or of equal length, give false.
    bool shared = false;
    for (int a = 0; a < m_pe.Route.GetNumHops() && !shared; ++a)
        for (int b = 0; b < m_partner.Route.GetNumHops() && !shared; ++b)
            shared = m_pe.Route.GetHop(a)->FarNode == m_partner.Route.GetHop(b)->FarNode;
    return shared && m_pe.Route.GetNumHops() < m_partner.Route.GetNumHops();
}

bool CPortSpeedDlgLogic::ChangeSpeed(const Target& target, const char* caption) const
{
    // Both ends get m_speed, so the two calls made by Ok leave the link with one speed on either
    // side.
    const int32_t status = m_hal.SetPortSpeedMHz(target.PE->VendorID, target.PE->DeviceID, 0, target.DestID,
                                                 uint8_t(target.HopCount), uint8_t(target.Port), m_speed);
    if (status != 0)
        ShowError(status, caption);
    return status == 0;
}

bool CPortSpeedDlgLogic::Ok(bool alsoPartner)
{
    const bool direct = IsDirect();
    // Over a direct adapter the partner request is dropped, which also skips the warning, the
    // partner's route and both own-port checks below.
    alsoPartner = alsoPartner && !direct;
    if (!direct && !alsoPartner &&
        CnbMessageBox().DoMessageBox("LPSCWarning", kPartnerWarning, MB_YESNO | MB_ICONEXCLAMATION) == IDNO)
        return false;
    // Routes are searched again because SetTarget may have found none while not connected, and the
    // partner's was not searched at all. A failure here closes the dialog, since trying again with
    // the same tables would end the same way.
    if (!FindRoute(
            m_pe,
            "No valid route could be found to access the PE that you want to change.  This can sometimes be "
            "due to the stored routing tables in Tarnwick being out of date relative to what is stored in "
            "hardware.  Try uploading routing tables.",
            "Unable to change port speed [2.1]", "Unable to change port speed [2.2]"))
        return true;
    if (alsoPartner &&
        !FindRoute(
            m_partner,
            "No valid route could be found to access the link partner.  This can sometimes be due to the "
            "stored routing tables in Tarnwick being out of date relative to what is stored in hardware.  "
            "Try uploading routing tables.",
            "Unable to change port speed [3.1]", "Unable to change port speed [3.2]"))
        return true;
    // PartnerFirst compares two routes, so it must wait until both FindRoute calls have succeeded;
    // without a partner its Route is not filled.
    const bool partnerFirst = alsoPartner && PartnerFirst();
    // The link goes down with the first change: only the PE changed second (or a PE changed alone)
    // must not be reached over it.
    const bool peLast = !alsoPartner || partnerFirst;
    if (!direct && peLast && ReachedThroughOwnPort(m_pe))
    {
        ShowMessage(
            "Unable to change port speed because access to the PE is via the port that you wish to change.");
        return true;
    }
    if (!direct && !peLast && ReachedThroughOwnPort(m_partner))
    {
        ShowMessage("Unable to change link partner port speed because access to that PE is via the port that "
                    "needs to be changed.");
        return true;
    }
    // The second change runs after the first has succeeded. If the first fails nothing has
    // changed; if the second fails the first stays written, and the false result keeps the dialog
    // open for another try, which writes both again.
    if (partnerFirst)
        return ChangeSpeed(m_partner, "Failed to change link partner port speed [5]") &&
               ChangeSpeed(m_pe, "Failed to change port speed [6]");
    return ChangeSpeed(m_pe, "Unable to change port speed [4]") &&
           (!alsoPartner || ChangeSpeed(m_partner, "Failed to change link partner port speed [5]"));
}
