/*
 * Takes the discovery command from its prompts to the finished map. A JTAG or I2C link has a short
 * path that works only from the connected host; on other links the options dialog, two yes/no
 * questions and a progress window lead into one engine run on the model. A status of 0 from that
 * run opens the later steps: optional table generation and download, then clearing the selection
 * and growing the map.
 */
#include "StandardDiscoveryCommand.h"

#include "ConnectionKind.h"
#include "DiscoveryEngine.h"
#include "EnumerationDlgLogic.h"
#include "NbMessageBox.h"
#include "NetworkModel.h"
#include "RoutingTableGeneration.h"
#include "RoutingTableTransfer.h"
#include "SettingsStore.h"
#include "StatusCodes.h"
#include "UserPrompt.h"
#include "WorkingDlg.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr const char* kPreferences = "Preferences";

bool Ask(const char* key, const char* text)
{
    CnbMessageBox box;
    return box.DoMessageBox(key, text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The map grows to hold what was found: the largest right and bottom edge of the current view's nodes
// (from 100 by 100) plus 100, at most 12000; a larger size is kept.
void GrowMapToContent(CNetworkModel& model)
{
    int32_t right = 100, bottom = 100;
    for (const auto& node : model.CurrentNodes())
        if (node->Visible)
            right = std::max(right, node->Bounds.x + node->Bounds.width),
            bottom = std::max(bottom, node->Bounds.y + node->Bounds.height);
    // The 12000 limit applies to the wanted size only, so a map that is already larger keeps its
    // size. A rightmost edge at 950 asks for a width of 1050; a map 1200 wide stays at 1200. With
    // no visible nodes the request is 200 by 200.
    const int32_t width = std::min(right + 100, 12000), height = std::min(bottom + 100, 12000);
    model.SetMapSize(false, std::max(width, model.GetMapWidth(false)),
                     std::max(height, model.GetMapHeight(false)));
}

int32_t DiscoverSurroundings(CRioHal& hal, CNetworkModel& model)
{
    const CPEPrimitive* host = model.ActivePEs.GetConnectedHost();
    if (!host)
        return TW_ERR_NOT_CONNECTED;
    CDiscovery engine(hal);
    // The host pointer leads into the model's own PE list, and the engine gets that model to
    // change, so it works from a copy.
    const CPEPrimitive copy(*host);
    return engine.DiscoverLocalPE(model, copy) ? 0 : TW_ERR_USER_ABORT;
}
// What the options' "Generate & Download Routing Tables" asks for once the walk is done: tables for every
// switch of the new map, downloaded to all of them (the walk itself leaves only temporary routes).
void GenerateAndDownloadAll(CRioHal& hal, CNetworkModel& model)
{
    std::vector<int32_t> switches;
    for (const auto& pe : model.ActivePEs)
        if (pe->IsSwitch() && !pe->IsDeleted())
            switches.push_back(pe->GetID());
    // Generation has to come first, because the download works from the tables held in the model.
    CRoutingTableGeneration(model).Generate(switches);
    CRoutingTableTransfer(hal, model).DownloadAll();
}
} // namespace

int32_t RunStandardDiscoveryCommand(CRioHal& hal, CNetworkModel& model, int32_t connectionKind)
{
    if (connectionKind == CONN_JTAG || connectionKind == CONN_I2C)
        return DiscoverSurroundings(hal, model);
    CEnumerationDlgLogic dialog;
    if (!dialog.Run())
        return TW_ERR_USER_ABORT;
    model.ShowTemplateMap(false);
    const bool log = Ask("DiscoveryLog", "Enable discovery logging?");
    CWorkingDlg progress("Standard Discovery");
    progress.ShowCancelButton(true);
    if (log)
    {
        progress.ShowDetails(ReadRegDword(kPreferences, "DiscoveryDetails", 0, HIVE_USER) != 0);
        progress.ShowDetailsButton(true);
        progress.ShowPinButton(true, ReadRegDword(kPreferences, "DiscoveryPinned", 0, HIVE_USER) != 0);
    }
    DiscoveryOptions options = dialog.Options();
    // This answer replaces whatever the dialog's options held for the setting.
    options.SkipUploadUnusedPorts =
        Ask("SkipUploadFromUnusedPorts", "Skip routing table upload for unused ports?");
    CDiscovery engine(hal);
    engine.SetWorkingDlg(&progress);
    const CPEPrimitive* connected = model.ActivePEs.GetConnectedHost();
    // Copied before the run for the same reason as in DiscoverSurroundings. Without a connected
    // host the default PE is only a filler, and the engine is given a null pointer.
    const CPEPrimitive host = connected ? *connected : CPEPrimitive();
    const int32_t status = engine.StandardDiscovery(log, options, model, connected ? &host : nullptr);
    WriteRegDword(kPreferences, "DiscoveryDetails", progress.DetailsShown() ? 1 : 0, HIVE_USER);
    WriteRegDword(kPreferences, "DiscoveryPinned", progress.Pinned() ? 1 : 0, HIVE_USER);
    progress.EndOperation();
    if (status == 0 && dialog.GenerateAndDownload)
        GenerateAndDownloadAll(hal, model);
    if (status == 0)
    {
        model.DeselectAllNodes(nullptr, 0, 0);
        model.DeselectAllEdges(nullptr, 0, 0);
        GrowMapToContent(model);
    }
    // A pinned window holds the command here after the map work is done, with its cancel button
    // now labelled Close; the status returned is still the discovery's.
    if (progress.Pinned())
    {
        progress.ShowCancelButton(true, "Close");
        progress.ShowCopyButton(true);
        progress.HoldWhilePinned();
    }
    return status;
}
