// The main frame's table of commands: one row a command, each running one function. The menus, the
// toolbar and the frame's part of the PE popup place these rows by id (FrameCommands.cpp); the tools
// and the view add the rows of their own tables.
#include "MainFrame.h"

#include "ChildView.h"
#include "CommandTable.h"
#include "FabricTools.h"
#include "FrameCommands.h"
#include "MakerWebAddress.h"
#include "NumberNotation.h"
#include "RefLibraryDlg.h"
#include "RegisterTools.h"
#include "SettingsStore.h"

using namespace FrameCommand;

// The frame's menus place these tools' commands by the numbers of FrameCommands.h.
static_assert(kParameters == CFabricTools::kParameters);
// Each id here exists twice: as FrameCommand's constant, found without a qualifier through the
// using directive above, and as the tool class's own. The menus ask for a row by the first while
// the tool's table numbers it by the second, so the two must be equal. Renumbering one side alone
// stops the build at the assertion for that id; otherwise a menu entry could pick up another
// command or none.
static_assert(kMulticastDownloadAll == CFabricTools::kMulticastDownloadAll);
static_assert(kWatchWindow == CRegisterTools::kWatchWindow);
// The compiler compares just the pairs listed here. When a frame menu takes up a further tool
// command, that id needs its own assertion, or a later mismatch would compile unnoticed.
static_assert(kNetworkBrowser == CRegisterTools::kNetworkBrowser);
static_assert(kEditMemory == CRegisterTools::kEditMemory);
static_assert(kEditRegisters == CRegisterTools::kEditRegisters);

// The enabled, checked and dynamicText functions read the state when called, not when the table is
// built: kConnect reads "Disconnect..." once IsConnected() is true, yet runs OnConnect() either
// way. The two transport rows split on 8, so exactly one is checked: a size of 16 checks Large.
// The base rows test 16, 10 and 2 separately, so another base would check none. kResetTrigger
// accepts PE 0 and refuses -1. Designated initializers must follow the order in which CommandDef
// declares its fields, and a field left out takes its default.
std::vector<CommandDef> CMainFrame::CommandList()
{
    // Capturing f by reference binds to m_logic itself, so those lambdas stay valid after this
    // function returns, but no row, nor a copy of one, may run once the frame is gone. connected
    // is a local, so it is passed by value; a row that captured it by reference would be left
    // dangling. m_view is reached through this only when kResetTrigger is asked, so it must be set
    // by then, not when the table is built. The popup's discovery rows run the same functions as
    // the menu's under ids of their own and carry no shortcut, which leaves Alt+D and Alt+P to one
    // row each.
    CMainFrameLogic& f = m_logic;
    const auto connected = [&f] { return f.IsConnected(); };
    return {
        // File.
        {.id = kNew,
         .text = "&New",
         .standardKey = QKeySequence::New,
         .statusTip = "Start a new network map",
         .iconName = "document-new",
         .iconFile = ":/frame/file-new.svg",
         .enabled = WhenIdle(),
         .handler = [&f] { f.NewMap(false); }},
        {.id = kOpen,
         .text = "&Open...",
         .standardKey = QKeySequence::Open,
         .statusTip = "Open a network map",
         .iconName = "document-open",
         .iconFile = ":/frame/file-open.svg",
         .enabled = WhenIdle(),
         .handler = [&f] { f.OnOpen(); }},
        {.id = kSave,
         .text = "&Save",
         .standardKey = QKeySequence::Save,
         .statusTip = "Save the network map",
         .iconName = "document-save",
         .iconFile = ":/frame/file-save.svg",
         .handler = [&f] { f.SaveMap(); }},
        {.id = kSaveAs,
         .text = "Save &As...",
         .statusTip = "Save the network map under a new name",
         .handler = [&f] { f.SaveMapAs(); }},
        {.id = kProperties,
         .text = "Propert&ies...",
         .statusTip = "Show the folder that holds the map file",
         .enabled = [&f] { return !f.Model().GetPathName().empty(); },
         .handler = [this] { ShowProperties(); }},
        // Exit closes the window as its close box does, with the same question about a changed map; the
        // system this follows ended at once and lost the changes.
        {.id = kExit,
         .text = "E&xit",
         .statusTip = "Quit Tarnwick; asks to save a changed map",
         .enabled = WhenIdle(),
         .handler = [this] { close(); }},
        // Connection.
        {.id = kConnect,
         .text = "&Connect...",
         .shortcut = QKeySequence(QStringLiteral("Alt+C")),
         .statusTip = "Connect to a target, or disconnect from it",
         .iconName = "network-wired",
         .iconFile = ":/frame/connect.svg",
         .enabled = WhenIdle(),
         .dynamicText = [&f]
         { return f.IsConnected() ? QStringLiteral("Disconnect...") : QStringLiteral("Connect..."); },
         .handler = [&f] { f.OnConnect(); }},
        {.id = kHalCommands,
         .text = "&HAL Commands...",
         .statusTip = "Send single maintenance reads and writes to the target",
         .enabled = WhenIdle(),
         .handler = [this] { ShowHalCommands(); }},
        {.id = kStandardDiscovery,
         .text = "Standard &Discovery...",
         .shortcut = QKeySequence(QStringLiteral("Alt+D")),
         .statusTip = "Discover the fabric behind the connected host, enumerating it if asked",
         .enabled = WhenIdle(connected),
         .handler = [this] { RunStandardDiscovery(); }},
        {.id = kPassiveDiscovery,
         .text = "&Passive Discovery...",
         .shortcut = QKeySequence(QStringLiteral("Alt+P")),
         .statusTip = "Map a fabric another host configured, without enumerating it",
         .enabled = WhenIdle(connected),
         .handler = [this] { DiscoverPassively(); }},
        {.id = kInitializeNetwork,
         .text = "Initialize Network",
         .shortcut = QKeySequence(QStringLiteral("Alt+I")),
         .statusTip = "Bring the fabric up as the template map describes it",
         .enabled = WhenIdle(connected),
         .handler = [this] { InitializeNetwork(); }},
        // Settings.
        {.id = kTransportSmall,
         .text = "Transport Type &Small",
         .checked = [] { return GetDefaultDestIDSize() == 8; },
         .handler = [&f] { f.SetTransportType(false); }},
        {.id = kTransportLarge,
         .text = "Transport Type &Large",
         .checked = [] { return GetDefaultDestIDSize() != 8; },
         .handler = [&f] { f.SetTransportType(true); }},
        {.id = kBaseHex,
         .text = "Default Base &Hex",
         .checked = [] { return GetDefaultBase() == 16; },
         .handler = [&f] { f.SetDefaultBase(16); }},
        {.id = kBaseDecimal,
         .text = "Default Base &Decimal",
         .checked = [] { return GetDefaultBase() == 10; },
         .handler = [&f] { f.SetDefaultBase(10); }},
        {.id = kBaseBinary,
         .text = "Default Base &Binary",
         .checked = [] { return GetDefaultBase() == 2; },
         .handler = [&f] { f.SetDefaultBase(2); }},
        {.id = kReferenceLibrary,
         .text = "&Reference Library...",
         .statusTip = "Name the reference manual of each kind of device",
         .enabled = WhenIdle(),
         .handler = [this] { RunRefLibraryDialog(this); }},
        {.id = kCaptureTemplate,
         .text = "&Capture Active Map as Template",
         .statusTip = "Copy the active map into the template map",
         .enabled = WhenIdle(),
         .handler = [&f] { f.CaptureActiveMapAsTemplate(); }},
        {.id = kLogging,
         .text = "&Logging...",
         .statusTip = "Switch the debug log categories, empty or show the log",
         .handler = [this] { ShowLogging(); }},
        // View.
        {.id = kLabels,
         .text = "&Labels...",
         .statusTip = "Choose which texts the map labels show",
         .handler = [this] { ShowLabels(); }},
        // Help.
        {.id = kMakerWebSite,
         .enabled = [] { return !MakerWebHostName(GetMakerWebAddress()).empty(); },
         .dynamicText = [] { return QString::fromStdString(MakerWebHostName(GetMakerWebAddress())); },
         .handler = [this] { OpenMakerWebSite(); }},
        {.id = kAbout,
         .text = "&About Tarnwick...",
         .statusTip = "Show the version of Tarnwick",
         .iconName = "help-about",
         .iconFile = ":/frame/about.svg",
         .handler = [this] { ShowAbout(); }},
        // The PE popup: the link, the server behind it, discovery from the PE and the watch triggers'
        // highlights.
        {.id = kConnectToPE,
         .text = "&Connect to this PE",
         .enabled = WhenIdle(),
         .handler = [&f] { f.OnConnectToPE(); }},
        {.id = kDisconnectPE,
         .text = "&Disconnect",
         .enabled = WhenIdle(connected),
         .handler = [&f] { f.OnDisconnectPE(); }},
        {.id = kServerInfo,
         .text = "&Server Info...",
         .statusTip = "Show what the connected probe's server reported",
         .enabled = connected,
         .handler = [this] { ShowServerInfo(); }},
        {.id = kStandardDiscoveryFromPE,
         .text = "Standard Disco&very...",
         .enabled = WhenIdle(connected),
         .handler = [this] { RunStandardDiscovery(); }},
        {.id = kPassiveDiscoveryFromPE,
         .text = "Passive Discovery",
         .enabled = WhenIdle(connected),
         .handler = [this] { DiscoverPassively(); }},
        {.id = kResetTrigger,
         .text = "Reset &Trigger",
         .enabled = [this] { return m_view->Logic().Context().PE >= 0; },
         .handler = [this] { ResetTrigger(); }},
        {.id = kResetAllTriggers, .text = "Reset &All Triggers", .handler = [this] { ResetAllTriggers(); }},
    };
}
