// Network initialisation: the live fabric configured from the template map, shown as the active map.
#include "ConfigureFromTemplate.h"
#include "Discovery.h"
#include "DiscoveryEngine.h"
#include "DrawPE.h"
#include "DrawPEConn.h"
#include "FrameworkPlatform.h"
#include "FrameworkStatus.h"
#include "NetworkContainer.h"
#include "NetworkConversion.h"
#include "NetworkModel.h"
#include "SettingsStore.h"
#include "StringPrintf.h"
#include "TemplateContainer.h"
#include "UserPrompt.h"
#include "WalkGuard.h"

namespace
{
CDiscovery* Self(void* user)
{
    return static_cast<CDiscovery*>(user);
}

// Points the framework's callbacks at self until UnregisterCallbacks runs. The two must bracket
// ConfigureFromTemplate, since the framework holds a raw pointer in between. Without log the log
// callback is null, but direct calls to Log still write.
void RegisterCallbacks(CDiscovery* self, bool log)
{
    RegisterProgressReportCallback([](const char* text, void* user) { Self(user)->OnProgress(text); }, self);
    const TWFM_LogFn logText = [](const char* text, void* user) { Self(user)->Log(text); };
    RegisterLogCallback(log ? logText : nullptr, self);
    RegisterFoundPECallback([](uint32_t, uint16_t device, uint16_t vendor, uint32_t, uint8_t, void* user)
                            { Self(user)->OnFoundPE(device, vendor); },
                            self);
    // Error texts are dropped and no user pointer is needed: a failure is shown by
    // ReportChangedPEs once the configuration has stopped.
    RegisterReportErrorCallback([](const char*, int32_t, void*) { return 0; }, nullptr);
}

void UnregisterCallbacks()
{
    RegisterProgressReportCallback(nullptr, nullptr);
    RegisterLogCallback(nullptr, nullptr);
    RegisterFoundPECallback(nullptr, nullptr);
    RegisterReportErrorCallback(nullptr, nullptr);
}

uint32_t Preference(const char* name, uint32_t value)
{
    return ReadRegDword("Preferences", name, value, HIVE_USER);
}

// View 0's active drawing: a node per PE and an edge per connection, straight or looped back.
void DrawConfiguredMap(CNetworkModel& model)
{
    CMapView* view = model.Views.ElementAt(0);
    if (!view)
        return;
    view->Active.Nodes.RemoveAll();
    view->Active.Edges.RemoveAll();
    // Nodes go in before the edges because each edge looks up its two ends among them.
    for (const auto& pe : model.ActivePEs)
        view->Active.Nodes.Add(std::make_unique<CDrawPE>(*pe));
    for (const auto& c : model.ActiveConnections)
    {
        auto edge = std::make_unique<CDrawPEConn>();
        edge->AssociatedPrimitive = c->GetID();
        const CDrawNode* a = view->Active.Nodes.FindByPrimitive(c->PE1);
        const CDrawNode* b = view->Active.Nodes.FindByPrimitive(c->PE2);
        // An edge whose ends aren't both drawn is still added, with its connection's ID but
        // without end nodes or a path.
        if (a && b)
        {
            edge->StartNodeType = edge->EndNodeType = CDrawPrimitive::kPENode;
            edge->StartNodeUniqueID = a->UniqueID;
            edge->EndNodeUniqueID = b->UniqueID;
            // A connection with both ends on one PE would get a line between two equal points, so
            // it is given a loop instead.
            if (a == b)
                edge->SetLoopbackPath(a->X, a->Y);
            else
                edge->SetPathPoints({{a->X, a->Y}, {b->X, b->Y}});
            edge->PlaceLabels();
        }
        view->Active.Edges.Add(std::move(edge));
    }
}
} // namespace

// A configuration that stops part way leaves the PEs before the failure with their new IDs, ports and
// tables: the person is told which ones, so that the fabric's state is never a guess.
void CDiscovery::ReportChangedPEs(const RioNetwork& net, const std::vector<uint32_t>& changed)
{
    std::string list;
    for (uint32_t node : changed)
    {
        // The entries of changed must be zero-based indices into net.pPEs; they are shown counting
        // from 1, so index 0 prints as node 1. The ID printed is the long or the short one,
        // following the PE's own flag.
        const RioPE& pe = net.pPEs[node];
        list += StringPrintf("\n  node %u: DeviceID %04Xh, VendorID %04Xh, destination ID %u", node + 1,
                             pe.wDeviceID, pe.wVendorID, pe.ulUseLongDestIDs ? pe.wLongDestID : pe.wDestID);
    }
    const std::string text =
        changed.empty()
            ? std::string("Network initialization failed before any PE was changed.")
            : "Network initialization failed part way. These PEs were changed before it stopped:" + list;
    Log(text + "\n");
    ShowMessage(text, MB_OK | MB_ICONEXCLAMATION);
}

// Builds a container from the template map, hands it to ConfigureFromTemplate and turns that same
// container into the active map. Unlike StandardDiscovery it changes model directly, also after a
// failure, so a non-zero return doesn't mean that the map stayed as it was.
int32_t CDiscovery::InitializeNetwork(bool log, bool largeIds, bool setResponseTimeout, bool setLinkTimeout,
                                      CNetworkModel& model)
{
    m_previousIsActiveMap = false;
    m_workingModel = &model;
    NetworkContainer configured;
    CTemplateContainer::Build(model.TemplatePEs, model.TemplateConnections, configured);
    const uint32_t flags = (largeIds ? TWFM_DISC_USE_LONG_DEST_IDS : 0) |
                           (setResponseTimeout ? TWFM_DISC_SET_RESPONSE_TIMEOUT : 0) |
                           (setLinkTimeout ? TWFM_DISC_SET_LINK_TIMEOUT : 0);
    RegisterCallbacks(this, log);
    std::vector<uint32_t> changed;
    int32_t status = 0;
    {
        CWalkGuard guard(*m_hal, m_progressWindow);
        // The time-outs are shifted as in Walk: a stored 1 becomes 100h, leaving the low byte
        // zero. The indices collected in changed refer to the PEs of configured.
        status =
            ConfigureFromTemplate(flags, Preference("ResponseTimeout", 0xFFFF00) << 8,
                                  Preference("LinkTimeout", 0xFFFF00) << 8, &configured.Network, &changed);
        guard.Finish(status);
    }
    UnregisterCallbacks();
    // Copied before FromContainer replaces the active map. The connected host passed to that call
    // comes from this copy, and ArrangeNewMap then uses it as the guide for placing the PEs.
    const CNetworkModel previous(model);
    CNetworkConversion::FromContainer(configured.Network, previous.ActivePEs.GetConnectedHost(),
                                      model.ActivePEs, model.ActiveConnections);
    DrawConfiguredMap(model);
    ArrangeNewMap(model, previous);
    model.Modified = true;
    // The report needs configured, whose PEs the indices refer to. The status is still the
    // framework's own here and is translated only for the return value.
    if (status != 0)
        ReportChangedPEs(configured.Network, changed);
    return TWFM_CallerStatus(status, &FrameworkStatusToAppStatus);
}
