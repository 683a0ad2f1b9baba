#include "FrameCommands.h"

using namespace FrameCommand;

std::vector<MenuEntry> FrameMenus(const std::vector<MenuEntry>& viewEditItems,
                                  const std::vector<MenuEntry>& viewViewItems)
{
    using M = MenuEntry;
    std::vector<MenuEntry> view = viewViewItems;
    if (!view.empty())
        view.push_back(M::Separator());
    view.push_back(M::Command(kLabels, "&Labels..."));
    return {
        M::SubMenu("&File", {M::Command(kNew, "&New"), M::Command(kOpen, "&Open..."),
                             M::Command(kSave, "&Save"), M::Command(kSaveAs, "Save &As..."), M::Separator(),
                             M::Command(kProperties, "Propert&ies..."), M::Separator(),
                             M::Command(kFirstRecentFile), M::Separator(), M::Command(kExit, "E&xit")}),
        M::SubMenu("&Edit", viewEditItems),
        M::SubMenu("&View", view),
        M::SubMenu("&Connection",
                   {M::Command(kConnect, "Connect...\tAlt+C"), M::Command(kHalCommands, "&HAL Commands...")}),
        M::SubMenu("&Settings",
                   {M::SubMenu("Transport &Type", {M::Command(kTransportSmall, "Transport Type &Small"),
                                                   M::Command(kTransportLarge, "Transport Type &Large")}),
                    M::SubMenu("Default &Base", {M::Command(kBaseHex, "Default Base &Hex"),
                                                 M::Command(kBaseDecimal, "Default Base &Decimal"),
                                                 M::Command(kBaseBinary, "Default Base &Binary")}),
                    M::Separator(), M::Command(kCaptureTemplate, "&Capture Active Map as Template"),
                    M::Separator(), M::Command(kLogging, "&Logging...")}),
        M::SubMenu("&Help",
                   {M::Command(kMakerWebSite), M::Separator(), M::Command(kAbout, "&About Tarnwick...")}),
    };
}
