/*
 * Carries out two discovery commands through one shared routine that asks, opens the progress
 * window, builds a CDiscovery for the single run and checks the resulting map. The commands differ
 * in their texts and in the function they pass in, which receives the engine and the logging
 * answer. The check on destination IDs runs whatever status came back.
 */
#include "DiscoveryCommands.h"

#include "DiscoveryEngine.h"
#include "NbMessageBox.h"
#include "NetworkModel.h"
#include "PassiveDiscovery.h"
#include "UserPrompt.h"
#include "WorkingDlg.h"

#include <functional>

namespace
{
int32_t RunInProgress(const char* question, const char* logQuestion, const char* caption, CRioHal& hal,
                      CNetworkModel& model, const std::function<int32_t(CDiscovery&, bool)>& run)
{
    if (ShowMessage(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    CnbMessageBox box;
    const bool log = box.DoMessageBox("DiscoveryLog", logQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES;
    int32_t status = 0;
    {
        // The inner block ends the engine and then the window before the warning below can appear.
        // The engine is declared second because it keeps a raw pointer to the window and so must
        // go first.
        CWorkingDlg progress(caption);
        if (log)
            progress.ShowDetailsButton(true);
        CDiscovery engine(hal);
        engine.SetWorkingDlg(&progress);
        status = run(engine, log);
    }
    std::string problem;
    if (!model.ActivePEs.CheckUniqueDestIDs(problem))
        ShowMessage("Warning: " + problem, MB_OK | MB_ICONEXCLAMATION);
    return status;
}
} // namespace

int32_t RunNetworkInitialization(CRioHal& hal, CNetworkModel& model, bool largeIds)
{
    return RunInProgress("Perform network initialization?", "Enable logging?", "Network Initialization", hal,
                         model,
                         [&](CDiscovery& engine, bool log)
                         { return engine.InitializeNetwork(log, largeIds, true, true, model); });
}

int32_t RunPassiveDiscovery(CRioHal& hal, CNetworkModel& model, bool largeIds, const CPEPrimitive* hostPE)
{
    return RunInProgress("Perform passive discovery?", "Enable discovery logging?", "Passive Discovery", hal,
                         model,
                         [&](CDiscovery& engine, bool log)
                         { return CPassiveDiscovery::Run(engine, log, model, largeIds, hostPE); });
}
