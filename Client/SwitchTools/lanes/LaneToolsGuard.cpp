#include "LaneToolsGuard.h"

#include "ConnectionKind.h"
#include "ProbeConnection.h"
#include "RioHal.h"
#include "StatusText.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <algorithm>

bool CLaneToolsGuard::MayCut(const std::vector<uint32_t>& ports, const std::string& action) const
{
    const CProbeConnection* link = m_target.Hal().GetConnection();
    if (link && (link->GetKind() == CONN_JTAG || link->GetKind() == CONN_I2C))
        return true;
    uint32_t ingress = 0;
    // A switch that cannot be read will fail the edit itself.
    if (m_target.IngressPort(ingress) != 0 || std::find(ports.begin(), ports.end(), ingress) == ports.end())
        return true;
    const std::string text = StringPrintf(
        "Port %u carries Tarnwick's access to this switch.  To %s port %u can cut that access, and the "
        "switch may then be reachable only after the network is discovered again.\n\nDo you wish to proceed?",
        ingress, action.c_str(), ingress);
    return GetUserPrompt().MessageBox(text, "Port/Lane Mapping and Control", MB_YESNO | MB_ICONEXCLAMATION) ==
           IDYES;
}

std::string CLaneToolsGuard::FailureText(const std::string& action, int32_t status)
{
    return StringPrintf("%s\n\n%s", action.c_str(), StatusCodeToText(status).c_str());
}
