/*
 * Builds the main frame's menu bar, its toolbar and the parts of the popups as plain data: nested
 * MenuEntry values and a list of command ids. No window is touched and no state is kept, so each
 * call returns a fresh value. Commands are given by id alone; the only texts here are the submenu
 * titles. The frame's and the view's constants are used unqualified, so a name declared in both
 * namespaces would be ambiguous and would not compile.
 */
#include "FrameCommands.h"

using namespace FrameCommand;
using namespace ViewCommand;

std::vector<MenuEntry> FrameMenus()
{
    using M = MenuEntry;
    // The order here is the order on the bar and inside each menu. The ampersand marks the access
    // key, and the ten bar letters F, E, V, N, O, S, R, T, U and H all differ; that is why
    // Connection is marked at its second letter, and a new menu needs a letter that is still free.
    return {
        M::SubMenu("&File", {M::Command(kNew), M::Command(kOpen), M::Command(kSave), M::Command(kSaveAs),
                             M::Separator(), M::Command(kPrint), M::Command(kPrintPreview), M::Separator(),
                             M::Command(kProperties), M::Separator(), M::Command(kExit)}),
        M::SubMenu("&Edit", {M::Command(kUndo), M::Command(kRedo), M::Separator(), M::Command(kCopyMap),
                             M::Command(kSelectAll)}),
        M::SubMenu("&View",
                   {M::Command(kActiveMap),      M::Command(kTemplateMap), M::Separator(),
                    M::Command(kGroup),          M::Command(kOpenGroup),   M::Command(kGroupProperties),
                    M::Command(kPrevious),       M::Command(kNext),        M::Separator(),
                    M::Command(kLabels),         M::Command(kMapSize),     M::Command(kAutosize),
                    M::Command(kAutoLayout),     M::Command(kHideNulls),   M::Separator(),
                    M::Command(kWaterMark),      M::Command(kWordMark),    M::Separator(),
                    M::Command(kNetworkBrowser), M::Command(kWatchWindow)}),
        M::SubMenu("&Network",
                   {M::Command(kUploadAllTables), M::Command(kGenerateAllTables),
                    M::Command(kDownloadAllTables), M::Separator(), M::Command(kBidirectionalRoute),
                    M::Command(kForwardRoute), M::Command(kReverseRoute), M::Separator(),
                    M::Command(kMulticastDownloadAll), M::Separator(), M::Command(kSelectedItemInfo),
                    M::Separator(), M::Command(kCreateInitScript)}),
        M::SubMenu("C&onnection",
                   {M::Command(kConnect), M::Command(kHalCommands), M::Separator(),
                    M::Command(kStandardDiscovery), M::Separator(), M::Command(kHealthMonitoring),
                    M::Command(kValidateNetwork), M::Separator(), M::Command(kPassiveDiscovery),
                    M::Command(kInitializeNetwork)}),
        M::SubMenu("&Settings",
                   {M::SubMenu("Transport &Type", {M::Command(kTransportSmall), M::Command(kTransportLarge)}),
                    M::SubMenu("Default &Base",
                               {M::Command(kBaseHex), M::Command(kBaseDecimal), M::Command(kBaseBinary)}),
                    M::Separator(), M::Command(kParameters), M::Command(kReferenceLibrary), M::Separator(),
                    M::Command(kCaptureTemplate), M::Separator(), M::Command(kLogging),
                    M::Command(kDefaultSettings)}),
        M::SubMenu("&Reports", {M::Command(kGeneratePEReport), M::Command(kGenerateRoutingReport),
                                M::Separator(), M::Command(kReportDirectories)}),
        M::SubMenu("&Tools", {M::Command(kManageScripts)}),
        M::SubMenu("&Updates", {M::Command(kCheckForUpdates), M::Command(kUpdateSettings)}),
        M::SubMenu("&Help", {M::Command(kMakerWebSite), M::Command(kAutomationReference), M::Separator(),
                             M::Command(kAbout)}),
    };
}

std::vector<int32_t> FrameToolBar()
{
    // Zero can stand for a separator because none of the commands listed here has the id 0. The
    // buttons carry the same ids as the menu items, so a button and its menu item are one command.
    return {kNew,   kOpen, kSave,  0,         kConnect, 0, kUndo,      kRedo,        0, kCopyMap,
            kPrint, 0,     kGroup, kPrevious, kNext,    0, kActiveMap, kTemplateMap, 0, kAbout};
}

MenuEntry ViewBackgroundMenu()
{
    using M = MenuEntry;
    // A popup has no place on the bar and so gets an empty title. The commands are those of the
    // Edit and View menus under the same ids, so one handler serves both places.
    return M::SubMenu("",
                      {M::Command(kUndo), M::Command(kRedo), M::Separator(), M::Command(kCopyMap),
                       M::Command(kSelectAll), M::Separator(), M::Command(kGroup), M::Command(kPrevious),
                       M::Command(kNext), M::Separator(), M::Command(kActiveMap), M::Command(kTemplateMap),
                       M::Separator(), M::Command(kMapSize), M::Command(kAutosize)});
}

MenuEntry ViewGroupMenu()
{
    // Both commands stand in the View menu as well.
    return MenuEntry::SubMenu("", {MenuEntry::Command(kOpenGroup), MenuEntry::Command(kGroupProperties)});
}

MenuEntry ViewPEMenu()
{
    using M = MenuEntry;
    // The table commands for one PE have ids of their own: kUploadTables is 32904, while
    // kUploadAllTables in the Network menu is 32908. Mixing them up would change the command from
    // one PE to the whole network.
    return M::SubMenu("",
                      {M::Command(kPEInfo), M::Separator(), M::Command(kUploadTables),
                       M::Command(kGenerateTables), M::Command(kDownloadTables), M::Command(kSetDefaultPort),
                       M::Separator(), M::Command(kLoadRegisters), M::Command(kReferenceManual)});
}

MenuEntry ViewConnectionMenu()
{
    // Neither command is on the menu bar, so this popup is the one menu built here that offers
    // them.
    return MenuEntry::SubMenu("", {MenuEntry::Command(kStraightLink), MenuEntry::Command(kInsertBendPoint)});
}

MenuEntry FramePEMenu()
{
    using M = MenuEntry;
    // The leading separator sets this part off from the commands placed before it. Connect and
    // discovery have other ids here than on the bar, for example kConnectToPE 32772 against
    // kConnect 130, because they act on the selected PE.
    return M::SubMenu("", {M::Separator(), M::Command(kConnectToPE), M::Command(kDisconnectPE),
                           M::Command(kServerInfo), M::Command(kStandardDiscoveryFromPE),
                           M::Command(kPassiveDiscoveryFromPE), M::Command(kResetTrigger),
                           M::Command(kResetAllTriggers), M::Separator(), M::Command(kEditRegisters),
                           M::Command(kEditMemory), M::Command(kRunScript)});
}
