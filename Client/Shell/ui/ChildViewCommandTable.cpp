// The view's table of commands, one row a command, each running one function, and the popups built
// from them (their layout is in FrameCommands.cpp).
#include "ChildView.h"

#include "CommandTable.h"
#include "DefaultSettingsDlg.h"
#include "FrameCommands.h"
#include "GroupPropertiesDlg.h"
#include "MapAutoLayout.h"
#include "MenuEntry.h"
#include "NetworkModel.h"
#include "NetworkViewCommands.h"
#include "Preferences.h"
#include "QtMenuHelpers.h"
#include "RouteCreation.h"
#include "UndoHistory.h"
#include "UserPrompt.h"
#include "ViewHost.h"
#include "WorkingDlg.h"

#include <QAction>
#include <QMenu>

using namespace ViewCommand;

namespace
{
QString Icon(const char* name)
{
    return QStringLiteral(":/view/%1.svg").arg(QLatin1String(name));
}

// A popup resource: its first sub-menu is what the popup shows.
MenuEntry Popup(MenuEntry items)
{
    return MenuEntry::SubMenu("", {std::move(items)});
}
} // namespace

void CChildView::AddCommands()
{
    m_commands->AddAll(CommandList());
    m_commands->AddMenuResource(ContextMenuChoice::kBackgroundMenu, Popup(ViewBackgroundMenu()));
    m_commands->AddMenuResource(ContextMenuChoice::kGroupMenu, Popup(ViewGroupMenu()));
    m_commands->AddMenuResource(ContextMenuChoice::kPEMenu, Popup(ViewPEMenu()));
    m_commands->AddMenuResource(ContextMenuChoice::kConnectionMenu, Popup(ViewConnectionMenu()));
}

std::vector<CommandDef> CChildView::CommandList()
{
    CChildViewLogic& logic = m_logic;
    CNetworkViewCommands& n = *m_network;
    // What the command changed is drawn again: the view's size and the map (resized), or the map
    // alone (repainted); a command on the fabric may change the tables and the drawing and the
    // commands' states as well (fabric).
    const auto resized = [this](std::function<void()> run)
    {
        return [this, run]
        {
            run();
            UpdateMapSize();
        };
    };
    const auto repainted = [this](std::function<void()> run)
    {
        return [this, run]
        {
            run();
            Repaint();
        };
    };
    const auto fabric = [this](std::function<void()> run)
    {
        return [this, run]
        {
            run();
            UpdateMapSize();
            emit StateChanged();
        };
    };
    const auto tableOfSwitch = WhenIdle([&n] { return n.CanTransferTables() && n.IsConnected(); });
    const auto activeMap = WhenIdle([&n] { return n.ActiveMapShown(); });
    const auto activeMapConnected = WhenIdle([&n] { return n.ActiveMapShown() && n.IsConnected(); });
    const auto bridge = WhenIdle([&n] { return n.InfoPE() != nullptr && n.IsConnected(); });
    return {
        // Edit.
        {.id = kUndo,
         .text = tr("&Undo"),
         .standardKey = QKeySequence::Undo,
         .statusTip = tr("Undo the last change of the map"),
         .iconName = "edit-undo",
         .iconFile = Icon("map-undo"),
         .enabled = [&logic] { return logic.CanUndo(); },
         .handler = resized([&logic] { logic.Undo(); })},
        {.id = kRedo,
         .text = tr("&Redo"),
         .standardKey = QKeySequence::Redo,
         .statusTip = tr("Redo the change undone"),
         .iconName = "edit-redo",
         .iconFile = Icon("map-redo"),
         .enabled = [&logic] { return logic.CanRedo(); },
         .handler = resized([&logic] { logic.Redo(); })},
        {.id = kCopyMap,
         .text = tr("&Copy Map to Clipboard"),
         .statusTip = tr("Copy the map to the clipboard as a picture"),
         .iconName = "edit-copy",
         .iconFile = Icon("map-copy"),
         .handler = [this] { CopyMapToClipboard(); }},
        {.id = kSelectAll,
         .text = tr("Select &All"),
         .standardKey = QKeySequence::SelectAll,
         .statusTip = tr("Select every node of the view"),
         .iconName = "edit-select-all",
         .handler = repainted([&logic] { logic.SelectAll(); })},
        // File.
        {.id = kPrint,
         .text = tr("&Print..."),
         .standardKey = QKeySequence::Print,
         .statusTip = tr("Print the map"),
         .iconName = "document-print",
         .iconFile = Icon("map-print"),
         .enabled = WhenIdle(),
         .handler = [this] { PrintMap(); }},
        {.id = kPrintPreview,
         .text = tr("Print Pre&view"),
         .statusTip = tr("Show the printed map"),
         .iconName = "document-print-preview",
         .iconFile = Icon("map-print-preview"),
         .enabled = WhenIdle(),
         .handler = [this] { PrintPreview(); }},
        // View: the groups, the views and the two maps.
        {.id = kGroup,
         .text = tr("Group"),
         .statusTip = tr("Group the selected nodes"),
         .iconFile = Icon("map-group"),
         .enabled = [&logic] { return logic.CanGroup(); },
         .handler = resized([&logic] { logic.Group(); })},
        {.id = kOpenGroup,
         .text = tr("&Open"),
         .statusTip = tr("Open the group"),
         .iconFile = Icon("map-group-open"),
         .enabled = [&logic] { return logic.CanOpenGroup(); },
         .handler = resized([&logic] { logic.OpenContextGroup(); })},
        {.id = kGroupProperties,
         .text = tr("&Properties..."),
         .statusTip = tr("Name the group"),
         .iconFile = Icon("map-group-properties"),
         .enabled = [&logic] { return logic.CanOpenGroup(); },
         .handler = [this] { ShowGroupProperties(); }},
        {.id = kPrevious,
         .text = tr("Previous"),
         .statusTip = tr("Back to the view shown before"),
         .iconName = "go-previous",
         .iconFile = Icon("map-view-previous"),
         .enabled = [&logic] { return logic.CanPrevious(); },
         .handler = resized([&logic] { logic.Previous(); })},
        {.id = kNext,
         .text = tr("Next"),
         .statusTip = tr("On to the grouped view"),
         .iconName = "go-next",
         .iconFile = Icon("map-view-next"),
         .enabled = [&logic] { return logic.CanNext(); },
         .handler = resized([&logic] { logic.Next(); })},
        {.id = kActiveMap,
         .text = tr("Active Map"),
         .statusTip = tr("Show the active map"),
         .iconFile = Icon("map-active"),
         .checked = [&logic] { return !logic.IsTemplateShown(); },
         .handler = resized([&logic] { logic.ShowMap(false); })},
        {.id = kTemplateMap,
         .text = tr("Template Map"),
         .statusTip = tr("Show the template map"),
         .iconFile = Icon("map-template"),
         .checked = [&logic] { return logic.IsTemplateShown(); },
         .handler = resized([&logic] { logic.ShowMap(true); })},
        // View: the map's size, layout and marks.
        {.id = kMapSize,
         .text = tr("&Map Size..."),
         .statusTip = tr("Set the size of the map"),
         .handler = [this] { ShowMapSize(); }},
        {.id = kAutosize,
         .text = tr("&Autosize Map Now"),
         .statusTip = tr("Fit the map's size to what it holds"),
         .handler = resized([this, &n] { n.Autosize(m_host.Preferences().HideNulls()); })},
        {.id = kAutoLayout,
         .text = tr("Auto-Layout"),
         .statusTip = tr("Lay the current view out with the graph layout program neato"),
         .enabled = WhenIdle(),
         .handler = [this] { AutoLayout(); }},
        {.id = kHideNulls,
         .text = tr("&Hide Nulls"),
         .checked = [this] { return m_host.Preferences().HideNulls(); },
         .handler = [this] { ToggleHideNulls(); }},
        {.id = kWaterMark,
         .text = tr("Watermar&k"),
         .checked = [this] { return m_host.Preferences().WaterMark(false); },
         .handler = repainted([this] { m_host.Preferences().WaterMark(true); })},
        {.id = kWordMark,
         .text = tr("&Tarnwick Word Mark"),
         .checked = [this] { return m_host.Preferences().WordMark(false); },
         .handler = repainted([this] { m_host.Preferences().WordMark(true); })},
        // Network: routing tables of the whole map, routes from the selection (into the active map's
        // switches only), the selected items.
        {.id = kUploadAllTables,
         .text = tr("Routing Tables &Upload All from Target"),
         .enabled = activeMapConnected,
         .handler = fabric([&n] { n.UploadAllTables(); })},
        {.id = kGenerateAllTables,
         .text = tr("Routing Tables &Generate All"),
         .enabled = activeMap,
         .handler = fabric([&n] { n.GenerateAllTables(); })},
        {.id = kDownloadAllTables,
         .text = tr("Routing Tables &Download All to Target"),
         .enabled = activeMapConnected,
         .handler = fabric([&n] { n.DownloadAllTables(); })},
        {.id = kBidirectionalRoute,
         .text = tr("Create Bidirectional Route"),
         .enabled = activeMap,
         .handler = fabric([&n] { n.CreateRoute(CRouteCreation::kBidirectional); })},
        {.id = kForwardRoute,
         .text = tr("Create Forward Route"),
         .enabled = activeMap,
         .handler = fabric([&n] { n.CreateRoute(CRouteCreation::kForward); })},
        {.id = kReverseRoute,
         .text = tr("Create Reverse Route"),
         .enabled = activeMap,
         .handler = fabric([&n] { n.CreateRoute(CRouteCreation::kReverse); })},
        {.id = kSelectedItemInfo,
         .text = tr("Show Selected Item Info..."),
         .handler = [this] { ShowSelectedItemInfo(); }},
        // Settings.
        {.id = kDefaultSettings,
         .text = tr("Default &Settings..."),
         .enabled = WhenIdle(),
         .handler = [this] { ShowDefaultSettings(); }},
        // The PE popup: its information, its routing tables, its registers and manual.
        {.id = kPEInfo,
         .text = tr("Display &PE Info..."),
         .enabled = [&n] { return n.InfoPE() != nullptr; },
         .handler = [this] { ShowPEInfo(); }},
        {.id = kUploadTables,
         .text = tr("Routing Table &Upload from Target"),
         .enabled = tableOfSwitch,
         .handler = fabric([&n] { n.UploadTables(); })},
        {.id = kGenerateTables,
         .text = tr("Routing Table &Generate"),
         .enabled = WhenIdle([&n] { return n.CanGenerateTables(); }),
         .handler = fabric([&n] { n.GenerateTables(); })},
        {.id = kDownloadTables,
         .text = tr("Routing Table &Download to Target"),
         .enabled = tableOfSwitch,
         .handler = fabric([&n] { n.DownloadTables(); })},
        {.id = kSetDefaultPort,
         .text = tr("Set Default Port..."),
         .enabled = tableOfSwitch,
         .handler = fabric([&n] { n.SetDefaultPort(); })},
        {.id = kLoadRegisters,
         .text = tr("Load Registers..."),
         .enabled = WhenIdle([&n] { return n.CanLoadRegisters(); }),
         .handler = fabric([&n] { n.LoadRegisters(); })},
        {.id = kReferenceManual,
         .text = tr("&Open Reference Manual..."),
         .iconName = "help-contents",
         .handler = [&n] { n.OpenReferenceManual(); }},
        // The Tsi721 bridge tools of the PE popup (the device's own items).
        {.id = kPortStatus,
         .text = tr("Port Status..."),
         .enabled = bridge,
         .handler = [this] { ShowBridgeTool(kPortStatus); }},
        {.id = kPcieToRapidIO,
         .text = tr("PCIe to RapidIO Bridge..."),
         .enabled = bridge,
         .handler = [this] { ShowBridgeTool(kPcieToRapidIO); }},
        {.id = kRapidIOToPcie,
         .text = tr("RapidIO to PCIe Bridge..."),
         .enabled = bridge,
         .handler = [this] { ShowBridgeTool(kRapidIOToPcie); }},
        {.id = kDmaRegisters,
         .text = tr("DMA Registers..."),
         .enabled = bridge,
         .handler = [this] { ShowBridgeTool(kDmaRegisters); }},
        {.id = kMsgTxRegisters,
         .text = tr("Msg Tx Registers..."),
         .enabled = bridge,
         .handler = [this] { ShowBridgeTool(kMsgTxRegisters); }},
        {.id = kMsgRxRegisters,
         .text = tr("Msg Rx Registers..."),
         .enabled = bridge,
         .handler = [this] { ShowBridgeTool(kMsgRxRegisters); }},
        // The connection popup.
        {.id = kStraightLink,
         .text = tr("&Straight Link"),
         .enabled = [&n] { return n.CanStraightenLink(); },
         .handler = repainted([&n] { n.StraightenLink(); })},
        {.id = kInsertBendPoint,
         .text = tr("Insert &Bend Point"),
         .enabled = [&n] { return n.CanStraightenLink(); },
         .handler = repainted([&n] { n.InsertBendPoint(); })},
    };
}

void CChildView::ShowGroupProperties()
{
    // The map keeps a group's name (its label) only: the description starts empty and is not stored.
    CGroupPropertiesDlg dialog(this);
    dialog.SetFields(m_logic.ContextGroupName(), {});
    if (dialog.exec() == QDialog::Accepted)
    {
        m_logic.RenameContextGroup(dialog.GroupName());
        Repaint();
    }
}

// neato runs behind a progress window whose Cancel stops it.
void CChildView::AutoLayout()
{
    CNetworkModel& model = m_host.GetNetworkModel();
    m_host.GetUndoHistory().Push(model);
    {
        CWorkingDlg progress("Auto-Layout");
        progress.ShowCancelButton(true);
        CMapAutoLayout::AutoLayout(&model, [&progress] { return progress.Cancelled(); });
    }
    m_network->Autosize(m_host.Preferences().HideNulls());
    UpdateMapSize();
    Repaint();
}

void CChildView::ToggleHideNulls()
{
    const bool hide = m_host.Preferences().HideNulls(true);
    m_host.GetNetworkModel().HideNullPEs(nullptr, 0, 0, hide);
    Repaint();
}

void CChildView::ShowDefaultSettings()
{
    CDefaultSettingsDlg dialog(this);
    dialog.exec();
}

void CChildView::ShowSelectedItemInfo()
{
    for (const std::string& text : m_network->SelectedItemInfo())
        ShowMessage(text);
}

QMenu* CChildView::BuildContextMenu(QPoint at)
{
    const ContextMenuChoice choice = m_logic.ContextMenu(IntPoint{at.x(), at.y()});
    auto* popup = new QMenu(this);
    FillContextMenu(*popup, choice);
    emit ContextMenuAboutToShow(choice.Menu, popup);
    if (popup->actions().isEmpty())
    {
        delete popup;
        return nullptr;
    }
    // Every item's rules are asked as the popup opens, whoever added the item, over the context just
    // recorded: no state of an earlier click or of an earlier tick shows.
    connect(popup, &QMenu::aboutToShow, popup, [popup] { UpdateMenuItemsUI(popup); });
    return popup;
}

void CChildView::FillContextMenu(QMenu& popup, const ContextMenuChoice& choice)
{
    if (const MenuEntry* resource = m_commands->MenuResource(choice.Menu);
        resource && !resource->items.empty())
    {
        QMenu* built = m_commands->BuildMenu(resource->items.front(), &popup);
        popup.addActions(built->actions());
    }
    bool separated = popup.actions().isEmpty();
    for (const MenuItem& item : choice.DeviceItems)
    {
        QAction* action = m_commands->Find(item.id);
        action = action || !m_frameCommands ? action : m_frameCommands->Find(item.id);
        if (action)
        {
            if (!separated)
            {
                popup.addSeparator();
                separated = true;
            }
            popup.addAction(action);
        }
    }
}
