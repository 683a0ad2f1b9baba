#pragma once

#include "MenuEntry.h"
#include "ScriptCommands.h"

#include <cstdint>
#include <vector>

// The main frame's own commands; the ids are those of the frame's menu and stay stable because
// macros and plug-ins name commands by number.
namespace FrameCommand
{
constexpr int32_t kNew = 57600;
constexpr int32_t kOpen = 57601;
constexpr int32_t kExit = 57602;
constexpr int32_t kSave = 57603;
constexpr int32_t kSaveAs = 57604;
constexpr int32_t kFirstRecentFile = 57616;
constexpr int32_t kLastRecentFile = 57631;
constexpr int32_t kProperties = 33030;
constexpr int32_t kConnect = 130;
// The PE context menu's connect to this PE and disconnect.
constexpr int32_t kConnectToPE = 32772;
constexpr int32_t kDisconnectPE = 32773;
constexpr int32_t kHalCommands = 133;
constexpr int32_t kStandardDiscovery = 32911;
// The PE context menu's discovery, the same flow.
constexpr int32_t kStandardDiscoveryFromPE = 32896;
constexpr int32_t kReferenceLibrary = 32848;
constexpr int32_t kBaseHex = 32874;
constexpr int32_t kBaseDecimal = 32875;
constexpr int32_t kBaseBinary = 32876;
constexpr int32_t kLabels = 32937;
constexpr int32_t kParameters = 32930;           // the port time-outs, declared by the fabric tools
constexpr int32_t kMulticastDownloadAll = 33062; // declared by the fabric tools
constexpr int32_t kTransportSmall = 33005;
constexpr int32_t kTransportLarge = 33006;
constexpr int32_t kCaptureTemplate = 33074;
constexpr int32_t kHealthMonitoring = 32987;
constexpr int32_t kValidateNetwork = 32988;
constexpr int32_t kInitializeNetwork = 33075;
constexpr int32_t kCreateInitScript = 33096;
constexpr int32_t kPassiveDiscovery = 33090;
// The PE context menu's passive discovery, the server's information and the trigger highlights.
constexpr int32_t kPassiveDiscoveryFromPE = 33091;
constexpr int32_t kServerInfo = 33083;
constexpr int32_t kResetTrigger = 32921;
constexpr int32_t kResetAllTriggers = 32922;
constexpr int32_t kLogging = 33087;
constexpr int32_t kMakerWebSite = 33003;
constexpr int32_t kAbout = 57664;
constexpr int32_t kCheckForUpdates = 33085;
constexpr int32_t kUpdateSettings = 33086;
constexpr int32_t kGeneratePEReport = 32995;
constexpr int32_t kGenerateRoutingReport = 32996;
constexpr int32_t kReportDirectories = 33069;
// The register tools' commands: the View menu's windows and the PE menu's editors.
constexpr int32_t kWatchWindow = 32849;
constexpr int32_t kNetworkBrowser = 33019;
constexpr int32_t kEditMemory = 33057;
constexpr int32_t kEditRegisters = 34991;
// The macros' commands (Tools menu, Help menu and the PE menu), declared by the macro commands.
constexpr int32_t kManageScripts = ScriptCommand::kManageScripts;
constexpr int32_t kRunScript = ScriptCommand::kRunScript;
constexpr int32_t kAutomationReference = ScriptCommand::kAutomationReference;
} // namespace FrameCommand

// The network view's commands that the frame's menus place; the view declares and runs them.
namespace ViewCommand
{
constexpr int32_t kUndo = 57643;
constexpr int32_t kRedo = 57644;
constexpr int32_t kCopyMap = 32869;
constexpr int32_t kPrint = 57607;
constexpr int32_t kPrintPreview = 57609;
constexpr int32_t kGroup = 34017;
constexpr int32_t kOpenGroup = 34026;
constexpr int32_t kGroupProperties = 34024;
constexpr int32_t kPrevious = 34019;
constexpr int32_t kNext = 34020;
constexpr int32_t kActiveMap = 33072;
constexpr int32_t kTemplateMap = 33071;
constexpr int32_t kSelectAll = 32811;
// The network view's commands on the fabric and the map as a whole.
constexpr int32_t kUploadTables = 32904;
constexpr int32_t kGenerateTables = 32905;
constexpr int32_t kDownloadTables = 32903;
constexpr int32_t kSetDefaultPort = 33007;
constexpr int32_t kUploadAllTables = 32908;
constexpr int32_t kGenerateAllTables = 32909;
constexpr int32_t kDownloadAllTables = 32910;
constexpr int32_t kBidirectionalRoute = 32945;
constexpr int32_t kForwardRoute = 32942;
constexpr int32_t kReverseRoute = 32943;
constexpr int32_t kLoadRegisters = 34060;
constexpr int32_t kReferenceManual = 32800;
constexpr int32_t kAutosize = 33081;
constexpr int32_t kPEInfo = 156;
constexpr int32_t kMapSize = 32832;
constexpr int32_t kAutoLayout = 33089;
constexpr int32_t kHideNulls = 33002;
constexpr int32_t kStraightLink = 33031;
constexpr int32_t kInsertBendPoint = 33066;
constexpr int32_t kDefaultSettings = 33082;
constexpr int32_t kSelectedItemInfo = 34061;
constexpr int32_t kWaterMark = 32830;
constexpr int32_t kWordMark = 32834;
// The Tsi721 bridge tools of the PE popup.
constexpr int32_t kPortStatus = 33136;
constexpr int32_t kPcieToRapidIO = 33131;
constexpr int32_t kRapidIOToPcie = 33132;
constexpr int32_t kDmaRegisters = 33133;
constexpr int32_t kMsgTxRegisters = 33134;
constexpr int32_t kMsgRxRegisters = 33135;
} // namespace ViewCommand

// The frame's menus, with the view's commands placed among them; the texts are the commands' own. The
// recent files go before Exit. Commands of tools not built yet are not in it; there is no command for a
// second main window (see CMainFrame).
std::vector<MenuEntry> FrameMenus();
// The frame's toolbar, the view's commands among them (0 for a separator).
std::vector<int32_t> FrameToolBar();
// The view's own popup on the map's background, and on a group.
MenuEntry ViewBackgroundMenu();
MenuEntry ViewGroupMenu();
// The view's part of the popups on a PE and on a connection.
MenuEntry ViewPEMenu();
MenuEntry ViewConnectionMenu();
// The frame's part of the PE popup, after the tools' commands.
MenuEntry FramePEMenu();
