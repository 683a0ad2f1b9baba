// The view's commands on the fabric and on the map as a whole, and the popups that offer them.
#include "ChildView.h"

#include "CommandTable.h"
#include "DefaultPortDlg.h"
#include "DefaultSettingsDlg.h"
#include "DestIDAmbiguity.h"
#include "FrameCommands.h"
#include "MapAutoLayout.h"
#include "MapSizeDlg.h"
#include "MenuEntry.h"
#include "NetworkModel.h"
#include "NetworkViewCommands.h"
#include "PEInfoDialog.h"
#include "PEInfoTexts.h"
#include "Preferences.h"
#include "RioHal.h"
#include "RouteCreation.h"
#include "UndoHistory.h"
#include "UserPrompt.h"
#include "ViewHost.h"
#include "WorkingDlg.h"

using namespace ViewCommand;

void CChildView::AddNetworkCommands()
{
    m_network = std::make_unique<CNetworkViewCommands>(m_host, m_logic.Context());
    CNetworkViewCommands& n = *m_network;
    n.RunDefaultPortDialog = [this](CDefaultPortDlgLogic& dialog)
    { return RunDefaultPortDialog(this, dialog); };
    n.ChooseDestIDs =
        [this](const CPEPrimitive& source, const CPEPrimitive& target, uint16_t& sourceID, uint16_t& targetID)
    {
        CDestIDAmbiguityLogic logic;
        logic.Start(source, target);
        CDestIDAmbiguity dialog(logic, this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        sourceID = logic.GetSourceDestID();
        targetID = logic.GetTargetDestID();
        return true;
    };
    // Every command here may change the map's tables or drawing: the view repaints after it.
    auto run = [this](std::function<void()> command)
    {
        return [this, command]
        {
            command();
            UpdateMapSize();
            emit StateChanged();
        };
    };
    auto idle = [](CommandRule rule) { return WhenIdle(std::move(rule)); };
    CCommandTable& t = *m_commands;
    t.Add({.id = kUploadTables,
           .text = tr("Routing Table &Upload from Target"),
           .enabled = idle([&n] { return n.CanTransferTables() && n.IsConnected(); }),
           .handler = run([&n] { n.UploadTables(); })});
    t.Add({.id = kGenerateTables,
           .text = tr("Routing Table &Generate"),
           .enabled = idle([&n] { return n.CanGenerateTables(); }),
           .handler = run([&n] { n.GenerateTables(); })});
    t.Add({.id = kDownloadTables,
           .text = tr("Routing Table &Download to Target"),
           .enabled = idle([&n] { return n.CanTransferTables() && n.IsConnected(); }),
           .handler = run([&n] { n.DownloadTables(); })});
    t.Add({.id = kSetDefaultPort,
           .text = tr("Set Default Port..."),
           .enabled = idle([&n] { return n.CanTransferTables() && n.IsConnected(); }),
           .handler = run([&n] { n.SetDefaultPort(); })});
    t.Add({.id = kUploadAllTables,
           .text = tr("Routing Tables &Upload All from Target"),
           .enabled = idle([&n] { return n.ActiveMapShown() && n.IsConnected(); }),
           .handler = run([&n] { n.UploadAllTables(); })});
    t.Add({.id = kGenerateAllTables,
           .text = tr("Routing Tables &Generate All"),
           .enabled = idle([&n] { return n.ActiveMapShown(); }),
           .handler = run([&n] { n.GenerateAllTables(); })});
    t.Add({.id = kDownloadAllTables,
           .text = tr("Routing Tables &Download All to Target"),
           .enabled = idle([&n] { return n.ActiveMapShown() && n.IsConnected(); }),
           .handler = run([&n] { n.DownloadAllTables(); })});
    // The selection names the shown map's objects; routes go into the active map's switches only.
    const std::pair<int32_t, const char*> routes[] = {{kBidirectionalRoute, "Create Bidirectional Route"},
                                                      {kForwardRoute, "Create Forward Route"},
                                                      {kReverseRoute, "Create Reverse Route"}};
    for (const auto& [id, text] : routes)
    {
        const int32_t kind = id == kBidirectionalRoute ? CRouteCreation::kBidirectional
                             : id == kForwardRoute     ? CRouteCreation::kForward
                                                       : CRouteCreation::kReverse;
        t.Add({.id = id,
               .text = tr(text),
               .enabled = idle([&n] { return n.ActiveMapShown(); }),
               .handler = run([&n, kind] { n.CreateRoute(kind); })});
    }
    t.Add({.id = kLoadRegisters,
           .text = tr("Load Registers..."),
           .enabled = idle([&n] { return n.CanLoadRegisters(); }),
           .handler = run([&n] { n.LoadRegisters(); })});
    t.Add({.id = kReferenceManual,
           .text = tr("&Open Reference Manual..."),
           .iconName = "help-contents",
           .handler = [&n] { n.OpenReferenceManual(); }});
    AddNetworkMenus();
    AddBridgeCommands();
}

void CChildView::ShowPEInfo()
{
    CPEPrimitive* pe = m_network->InfoPE();
    if (!pe)
        return;
    CPEInfoDialogLogic texts;
    CPEInfoTexts::Fill(*pe, m_host.Hal().GetUseLongDestIDs(), texts);
    CPEInfoDialog dialog(texts, this);
    if (dialog.exec() == QDialog::Accepted && texts.Changed())
    {
        CPEInfoTexts::Apply(texts, *pe);
        m_host.SetModified();
        Repaint();
    }
}

void CChildView::ShowMapSize()
{
    const CNetworkModel& model = m_host.GetNetworkModel();
    const CNetworkViewCommands::MapSize content = m_network->ContentSize(m_host.Preferences().HideNulls());
    CMapSizeDlgLogic logic;
    logic.ContentWidth = content.Width;
    logic.ContentHeight = content.Height;
    logic.Width = model.GetMapWidth(model.ShowingTemplate);
    logic.Height = model.GetMapHeight(model.ShowingTemplate);
    CMapSizeDlg dialog(logic, this);
    if (dialog.exec() == QDialog::Accepted &&
        m_network->ApplyMapSize(logic.Width, logic.Height, logic.MakeDefault))
        UpdateMapSize();
}

void CChildView::AddNetworkMenus()
{
    CNetworkViewCommands& n = *m_network;
    CCommandTable& t = *m_commands;
    t.Add({.id = kAutosize,
           .text = tr("&Autosize Map Now"),
           .statusTip = tr("Fit the map's size to what it holds"),
           .handler = [this, &n]
           {
               n.Autosize(m_host.Preferences().HideNulls());
               UpdateMapSize();
           }});
    // neato runs behind a progress window whose Cancel stops it.
    t.Add({.id = kAutoLayout,
           .text = tr("Auto-Layout"),
           .statusTip = tr("Lay the current view out with the graph layout program neato"),
           .enabled = WhenIdle(),
           .handler = [this, &n]
           {
               CNetworkModel& model = m_host.GetNetworkModel();
               m_host.GetUndoHistory().Push(model);
               {
                   CWorkingDlg progress("Auto-Layout");
                   progress.ShowCancelButton(true);
                   CMapAutoLayout::AutoLayout(&model, [&progress] { return progress.Cancelled(); });
               }
               n.Autosize(m_host.Preferences().HideNulls());
               UpdateMapSize();
               Repaint();
           }});
    t.Add({.id = kPEInfo,
           .text = tr("Display &PE Info..."),
           .enabled = [&n] { return n.InfoPE() != nullptr; },
           .handler = [this] { ShowPEInfo(); }});
    t.Add({.id = kMapSize,
           .text = tr("&Map Size..."),
           .statusTip = tr("Set the size of the map"),
           .handler = [this] { ShowMapSize(); }});
    t.Add({.id = kHideNulls,
           .text = tr("&Hide Nulls"),
           .checked = [this] { return m_host.Preferences().HideNulls(); },
           .handler =
               [this]
           {
               const bool hide = m_host.Preferences().HideNulls(true);
               m_host.GetNetworkModel().HideNullPEs(nullptr, 0, 0, hide);
               Repaint();
           }});
    const struct
    {
        int32_t id;
        const char* text;
        bool (CPreferences::*flag)(bool);
    } marks[] = {{kWaterMark, "Watermar&k", &CPreferences::WaterMark},
                 {kWordMark, "&Tarnwick Word Mark", &CPreferences::WordMark}};
    for (const auto& mark : marks)
        t.Add({.id = mark.id,
               .text = tr(mark.text),
               .checked = [this, flag = mark.flag] { return (m_host.Preferences().*flag)(false); },
               .handler =
                   [this, flag = mark.flag]
               {
                   (m_host.Preferences().*flag)(true);
                   Repaint();
               }});
    t.Add({.id = kStraightLink,
           .text = tr("&Straight Link"),
           .enabled = [&n] { return n.CanStraightenLink(); },
           .handler =
               [this, &n]
           {
               n.StraightenLink();
               Repaint();
           }});
    t.Add({.id = kInsertBendPoint,
           .text = tr("Insert &Bend Point"),
           .enabled = [&n] { return n.CanStraightenLink(); },
           .handler =
               [this, &n]
           {
               n.InsertBendPoint();
               Repaint();
           }});
    t.Add({.id = kDefaultSettings,
           .text = tr("Default &Settings..."),
           .enabled = WhenIdle(),
           .handler = [this]
           {
               CDefaultSettingsDlg dialog(this);
               dialog.exec();
           }});
    t.Add({.id = kSelectedItemInfo,
           .text = tr("Show Selected Item Info..."),
           .handler = [&n]
           {
               for (const std::string& text : n.SelectedItemInfo())
                   ShowMessage(text);
           }});
    using E = MenuEntry;
    t.AddMenuResource(
        ContextMenuChoice::kPEMenu,
        E::SubMenu("", {E::SubMenu("", {E::Command(kPEInfo), E::Separator(), E::Command(kUploadTables),
                                        E::Command(kGenerateTables), E::Command(kDownloadTables),
                                        E::Command(kSetDefaultPort), E::Separator(),
                                        E::Command(kLoadRegisters), E::Command(kReferenceManual)})}));
    t.AddMenuResource(
        ContextMenuChoice::kConnectionMenu,
        E::SubMenu("", {E::SubMenu("", {E::Command(kStraightLink), E::Command(kInsertBendPoint)})}));
}
