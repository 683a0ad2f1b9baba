#include "NetworkInitialization.h"

#include "DiscoveryEngine.h"
#include "NbMessageBox.h"
#include "NetworkModel.h"
#include "UserPrompt.h"
#include "WorkingDlg.h"

int32_t RunNetworkInitialization(CNetworkModel& model, bool largeIds)
{
    if (ShowMessage("Perform network initialization?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    CnbMessageBox box;
    const bool log = box.DoMessageBox("DiscoveryLog", "Enable logging?", MB_YESNO | MB_ICONQUESTION) == IDYES;
    int32_t status = 0;
    {
        CWorkingDlg progress("Network Initialization");
        if (log)
            progress.ShowDetailsButton(true);
        CDiscovery engine;
        engine.SetWorkingDlg(&progress);
        status = engine.InitializeNetwork(log, largeIds, true, true, model);
    }
    std::string problem;
    if (!model.ActivePEs.CheckUniqueDestIDs(problem))
        ShowMessage("Warning: " + problem, MB_OK | MB_ICONEXCLAMATION);
    return status;
}
