#include "DefaultPortCommand.h"

#include "DefaultPortDlgLogic.h"
#include "MapRouteResolver.h"
#include "NetworkModel.h"
#include "RioHal.h"
#include "StatusText.h"
#include "UserPrompt.h"

bool CDefaultPortCommand::Run(const CNetworkModel& model, CPEPrimitive& pe) const
{
    PEAddress address;
    CMapRouteResolver routes(m_hal, CMapRouteResolver::Mode::kByOwnID, model.ActivePEs,
                             model.ActiveConnections);
    if (!routes.Resolve(pe, address))
        return false;
    // A switch that cannot tell its port still gets the dialog, which then starts from port 0.
    uint8_t port = 0;
    const int32_t read =
        m_hal.GetDefaultPort(pe.VendorID, pe.DeviceID, 0, address.destId, address.hopCount, port);
    if (read == kNotSupported)
    {
        ShowMessage("This switch does not support the default output port feature.\n", MB_OK | MB_ICONERROR);
        return false;
    }
    if (read != 0 && read != kNotAvailable)
    {
        ShowMessage("Unabled to read current default port setting.", MB_OK | MB_ICONERROR);
        return false;
    }
    CDefaultPortDlgLogic dialog(read == 0 ? port : 0);
    std::string error;
    if (!RunDialog || !RunDialog(dialog) || !dialog.Accept(port, error))
        return false;
    const int32_t written =
        m_hal.SetDefaultPort(pe.VendorID, pe.DeviceID, 0, address.destId, address.hopCount, port);
    if (written != 0)
    {
        // The Part leaves a failed write unreported; the user would believe the port was set.
        ShowMessage("Unable to set the default port.\n\n" + StatusCodeToText(written), MB_OK | MB_ICONERROR);
        return false;
    }
    pe.SetDefaultPort(port);
    if (RefreshPE)
        RefreshPE(pe);
    return true;
}
