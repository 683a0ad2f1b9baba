#include "FrameCommands.h"

using namespace FrameCommand;

std::vector<MenuEntry> FrameMenus(const std::vector<MenuEntry>& viewEditItems,
                                  const std::vector<MenuEntry>& viewViewItems)
{
    using M = MenuEntry;
    std::vector<MenuEntry> view = viewViewItems;
    if (!view.empty())
        view.push_back(M::Separator());
    view.push_back(M::Command(kLabels));
    return {
        M::SubMenu("&File", {M::Command(kNew), M::Command(kOpen), M::Command(kSave), M::Command(kSaveAs),
                             M::Separator(), M::Command(kProperties), M::Separator(), M::Command(kExit)}),
        M::SubMenu("&Edit", viewEditItems),
        M::SubMenu("&View", view),
        M::SubMenu("&Connection", {M::Command(kConnect), M::Command(kHalCommands)}),
        M::SubMenu("&Settings",
                   {M::SubMenu("Transport &Type", {M::Command(kTransportSmall), M::Command(kTransportLarge)}),
                    M::SubMenu("Default &Base",
                               {M::Command(kBaseHex), M::Command(kBaseDecimal), M::Command(kBaseBinary)}),
                    M::Separator(), M::Command(kCaptureTemplate), M::Separator(), M::Command(kLogging)}),
        M::SubMenu("&Help", {M::Command(kMakerWebSite), M::Separator(), M::Command(kAbout)}),
    };
}
