/*
 * Runs the register window: a menu bar, a value box with a choice list, and the pane that draws
 * the open registers. CRegisterEditor holds the registers and the current edit, and this class
 * passes user actions to it and then shows its state again. ShowEdit copies the current edit into
 * the controls, while Refresh updates the title, pane and commands; actions that can affect both
 * call them in that order. m_changed records whether the value box differs from what ShowEdit put
 * there through user action. Closing the window hides it for later use.
 */
#include "RegisterDlg.h"

#include "RegisterReport.h"
#include "UserPrompt.h"
#include "WaitCursor.h"

#include "CommandTable.h"
#include "Register.h"
#include "RegisterChildView.h"
#include "UserPrompt.h"
#include "WatchDlg.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

CRegisterDlg::CRegisterDlg(CRioHal& hal, CRegisterLibrarySource& libraries, CRouteResolver& routes,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), m_editor(hal, libraries, routes),
      m_commands(std::make_unique<CCommandTable>(this))
{
    // The register drawing shows its header buttons, node numbers and values here.
    CRegister::SetHeaderButtonBitmaps(239, 175, 176);
    // These setters are static, so the settings are shared by all CRegister drawing and do not
    // belong to this window alone.
    CRegister::SetShowNodeNumber(true);
    CRegister::SetShowValues(true);

    m_value = new QLineEdit(this);
    // The value box and list stay disabled until ShowEdit finds a current edit.
    m_value->setEnabled(false);
    m_list = new QComboBox(this);
    m_list->setEnabled(false);
    // The width follows the minimum of 24 characters, so long entries do not stretch the window.
    m_list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_list->setMinimumContentsLength(24);
    m_info = new QLabel(this);
    m_pane = new CRegisterChildView(m_editor, this);

    auto* controls = new QHBoxLayout;
    controls->addWidget(m_value);
    controls->addWidget(m_list, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(m_info);
    layout->addWidget(m_pane, 1);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);

    // The menus name commands only by id, so the commands are added first.
    m_commands->AddAll(CommandList());
    m_commands->BuildMenuBar(
        bar, {MenuEntry::SubMenu("&View", {MenuEntry::Command(kHex), MenuEntry::Command(kDecimal),
                                           MenuEntry::Command(kBinary), MenuEntry::Separator(),
                                           MenuEntry::Command(kMaximizeAll), MenuEntry::Command(kMinimizeAll),
                                           MenuEntry::Command(kCloseAll), MenuEntry::Separator(),
                                           MenuEntry::Command(kGenerateReport)}),
              MenuEntry::SubMenu("&Synchronize",
                                 {MenuEntry::Command(kUploadAll), MenuEntry::Command(kDownloadAll)}),
              MenuEntry::SubMenu("&Edit", {MenuEntry::Command(kAllowReadOnly)}),
              MenuEntry::SubMenu("&Recorder",
                                 {MenuEntry::Command(kStartRecorder), MenuEntry::Command(kPauseRecorder),
                                  MenuEntry::Command(kStopRecorder)})});

    // textEdited is not raised by setText, so filling the box in ShowEdit does not count as a
    // change.
    connect(m_value, &QLineEdit::textEdited, this, [this] { m_changed = true; });
    connect(m_value, &QLineEdit::returnPressed, this, &CRegisterDlg::CommitPendingEdit);
    // activated reports a choice by the user, not changes made in code, so refilling the list does
    // not call OnListChosen.
    connect(m_list, &QComboBox::activated, this, &CRegisterDlg::OnListChosen);
    connect(m_pane, &CRegisterChildView::clicked, this, &CRegisterDlg::OnClicked);
    connect(m_pane, &CRegisterChildView::doubleClicked, this, &CRegisterDlg::OnDoubleClicked);
    connect(m_pane, &CRegisterChildView::contextMenuAt, this, &CRegisterDlg::OnContextMenu);
    connect(m_pane, &CRegisterChildView::clickedOutside, this, &CRegisterDlg::CommitPendingEdit);
    setWindowTitle(QString::fromStdString(m_editor.Title()));
    resize(960, 600);
}

CRegisterDlg::~CRegisterDlg() = default;

// Reports the entries in the number base now chosen in the View menu. With no entries the user
// gets a message and no report is made. The map name comes from an optional callback and is empty
// without one.
void CRegisterDlg::GenerateReport()
{
    const std::vector<RegisterReportEntry> entries = CRegisterReport::EntriesFrom(m_editor.Entries());
    if (entries.empty())
    {
        ShowMessage("There are no valid register values to report.");
        return;
    }
    CWaitCursor wait;
    CRegisterReport report;
    report.SetMapName(m_mapName ? m_mapName() : std::string());
    report.Generate(entries, m_editor.GetBase());
}

std::vector<CommandDef> CRegisterDlg::CommandList()
{
    // The command changed what the registers show: they are drawn again.
    const auto refreshed = [this](std::function<void()> run)
    {
        // run is copied into the handler, because the handler is kept by the command table after
        // this call has returned.
        return [this, run]
        {
            run();
            Refresh();
        };
    };
    const auto connected = WhenIdle([this] { return Connected(); });
    // Asks the recorder again at each call, so the three recorder commands follow its current
    // state.
    const auto recorder = [this] { return m_editor.Recorder().GetState(); };
    // The lambdas below capture e by reference. It refers to the member m_editor, so they stay
    // valid after this method returns, for as long as the window exists.
    CRegisterEditor& e = m_editor;
    return {
        // View.
        {.id = kHex,
         .text = "&Hex",
         .checked = [&e] { return e.GetBase() == 16; },
         .handler = refreshed([&e] { e.SetBase(16); })},
        {.id = kDecimal,
         .text = "&Decimal",
         .checked = [&e] { return e.GetBase() == 10; },
         .handler = refreshed([&e] { e.SetBase(10); })},
        {.id = kBinary,
         .text = "&Binary",
         .checked = [&e] { return e.GetBase() == 2; },
         .handler = refreshed([&e] { e.SetBase(2); })},
        {.id = kMaximizeAll,
         .text = "Ma&ximize All",
         .handler = refreshed([&e] { e.SetAllCollapsed(false); })},
        {.id = kMinimizeAll,
         .text = "Mi&nimize All",
         .handler = refreshed([&e] { e.SetAllCollapsed(true); })},
        {.id = kCloseAll, .text = "&Close All", .handler = [this] { CloseAllRegisters(); }},
        {.id = kGenerateReport, .text = "Generate Report", .handler = [this] { GenerateReport(); }},
        // Synchronize.
        {.id = kUploadAll,
         .text = "&Upload All Registers From Target",
         .enabled = connected,
         .handler = refreshed([&e] { e.UploadAll(); })},
        {.id = kDownloadAll,
         .text = "&Download All Registers To Target",
         .enabled = connected,
         .handler = refreshed([&e] { e.DownloadAll(); })},
        // Edit.
        {.id = kAllowReadOnly,
         .text = "&Allow Read-Only Register Edits",
         .checked = [&e] { return e.AllowReadOnlyEdits(); },
         .handler = [&e] { e.ToggleReadOnlyEdits(); }},
        // Recorder.
        {.id = kStartRecorder,
         .text = "Start Transaction Recorder",
         .enabled = [recorder] { return recorder() != CRegisterRecorder::kRecording; },
         .handler = refreshed([&e] { e.Recorder().Start(); })},
        {.id = kPauseRecorder,
         .text = "Pause Transaction Recorder",
         .enabled = [recorder] { return recorder() == CRegisterRecorder::kRecording; },
         .handler = refreshed([&e] { e.Recorder().Pause(); })},
        {.id = kStopRecorder,
         .text = "Stop Transaction Recorder",
         .enabled = [recorder] { return recorder() != CRegisterRecorder::kStopped; },
         .handler = [this] { OnStopRecorder(); }},
        // The popup of the register clicked.
        {.id = kUploadThis,
         .text = "&Upload This Register From Target",
         .enabled = connected,
         .handler = refreshed([this] { m_editor.UploadRegister(static_cast<size_t>(m_menuEntry)); })},
        {.id = kDownloadThis,
         .text = "D&ownload This Register To Target",
         .enabled = connected,
         .handler = refreshed([this] { m_editor.DownloadRegister(static_cast<size_t>(m_menuEntry)); })},
        {.id = kWatch, .text = "&Watch", .handler = [this] { WatchPopupRegister(); }},
    };
}

// m_menuField is -1 if the popup was opened off a bit cell. Nothing is added if the editor makes
// no request or no watch window is set.
void CRegisterDlg::WatchPopupRegister()
{
    auto request = m_editor.MakeWatch(static_cast<size_t>(m_menuEntry), m_menuField);
    if (request && m_watch)
        m_watch->AddWatchItem(*request);
}

// The controls are updated whether or not the register opened, and the caller gets the editor's
// result.
bool CRegisterDlg::OpenRegister(const std::string& blockName, int32_t registerIndex, int32_t setIndex,
                                CPEPrimitive& pe, int32_t accessKind)
{
    bool opened = m_editor.OpenRegister(blockName, registerIndex, setIndex, pe, accessKind);
    ShowEdit();
    Refresh();
    return opened;
}

// ShowEdit follows the closing so that the value box and list match whatever edit the editor has
// left.
void CRegisterDlg::CloseAllRegisters()
{
    m_editor.CloseAllRegisters();
    ShowEdit();
    Refresh();
}

// Opening, closing and collapsing change the height of the drawing, so the pane's scroll ranges
// are worked out again here. The commands are updated too, as their check marks and enabled states
// are read from the editor.
void CRegisterDlg::Refresh()
{
    setWindowTitle(QString::fromStdString(m_editor.Title()));
    m_pane->UpdateLayout();
    m_commands->Update();
}

// Loads the value box, list and info text from the editor's current edit. Without one they are
// emptied and disabled, and the focus stays where it is.
void CRegisterDlg::ShowEdit()
{
    const auto& edit = m_editor.CurrentEdit();
    m_list->clear();
    // The box is about to show the editor's own text, so earlier typing no longer counts.
    m_changed = false;
    m_value->setEnabled(edit.has_value());
    m_list->setEnabled(edit && !edit->listEntries.empty());
    m_value->setText(edit ? QString::fromStdString(edit->valueText) : QString());
    m_info->setText(edit ? QString::fromStdString(edit->infoText) : QString());
    if (!edit)
        return;
    for (const std::string& entry : edit->listEntries)
        m_list->addItem(QString::fromStdString(entry));
    // Must come after the entries are added: the first item put into an empty combo box becomes
    // current by itself.
    m_list->setCurrentIndex(edit->listSelection);
    // With the text selected and focused, typing replaces the old value at once.
    m_value->selectAll();
    m_value->setFocus();
}

// The editor has to begin the edit first, since ShowEdit reads it back through CurrentEdit.
void CRegisterDlg::SelectField(size_t entry, int32_t field)
{
    m_editor.BeginFieldEdit(entry, field);
    ShowEdit();
    Refresh();
}

// Called on Enter, on a click outside the registers and before other mouse actions. The editor
// also gets m_changed, so it can tell an untouched value from an edited one. If it refuses the
// text, the text stays in the box, selected for correction.
void CRegisterDlg::CommitPendingEdit()
{
    if (!m_editor.CurrentEdit())
        return;
    if (!m_editor.CommitEdit(m_value->text().toStdString(), m_changed))
    {
        m_value->selectAll();
        return;
    }
    ShowEdit();
    Refresh();
}

// The pending edit is committed first, because selecting another field replaces the text in the
// value box. After that the collapse button toggles the register, and a bit cell that belongs to a
// field starts an edit; clicks elsewhere only commit.
void CRegisterDlg::OnClicked(int entry, RegisterHitInfo hit)
{
    CommitPendingEdit();
    if (hit.onCollapseButton)
    {
        m_editor.SetCollapsed(static_cast<size_t>(entry),
                              !m_editor.Entries()[static_cast<size_t>(entry)].Collapsed);
        Refresh();
    }
    else if (hit.onBitCell && hit.fieldIndex >= 0)
        SelectField(static_cast<size_t>(entry), hit.fieldIndex);
}

// OnClicked has already run for the first press. Two quick clicks on the collapse button therefore
// toggle twice and leave the register as it was, while a double click on the title toggles once.
void CRegisterDlg::OnDoubleClicked(int entry, RegisterHitInfo hit)
{
    if (hit.onCloseButton)
    {
        // Closing can shift the entries, so entry is not used again and the method returns at
        // once. ShowEdit runs because the edit may have belonged to the closed register.
        m_editor.CloseRegister(static_cast<size_t>(entry));
        ShowEdit();
        Refresh();
        return;
    }
    if (hit.onBitCell && hit.fieldIndex >= 0)
        return SelectField(static_cast<size_t>(entry), hit.fieldIndex);
    CommitPendingEdit();
    if (hit.onTitle || hit.onCollapseButton)
    {
        m_editor.SetCollapsed(static_cast<size_t>(entry),
                              !m_editor.Entries()[static_cast<size_t>(entry)].Collapsed);
        Refresh();
    }
}

// Stores the clicked register and field for the popup's handlers, which take no arguments and read
// them from the members. This has to happen before exec, which runs the chosen command. Off a bit
// cell the field is -1.
void CRegisterDlg::OnContextMenu(int entry, RegisterHitInfo hit, QPoint at)
{
    m_menuEntry = entry;
    m_menuField = hit.onBitCell ? hit.fieldIndex : -1;
    // Brings the enabled states and the check mark of the number base up to date before the popup
    // is built.
    m_commands->Update();
    using M = MenuEntry;
    std::unique_ptr<QMenu> menu(m_commands->BuildMenu(
        M::SubMenu("", {M::Command(kHex), M::Command(kDecimal), M::Command(kBinary), M::Separator(),
                        M::Command(kUploadThis), M::Command(kDownloadThis), M::Command(kWatch)}),
        this));
    menu->exec(at);
}

// Puts the chosen entry's text into the value box without committing it; Enter or a click in the
// pane does that. m_changed is set by hand because setText does not raise textEdited. If the
// editor returns no text, the box stays as it is.
void CRegisterDlg::OnListChosen(int index)
{
    if (auto text = m_editor.ChooseListEntry(index))
    {
        m_value->setText(QString::fromStdString(*text));
        m_changed = true;
    }
}

// Stop both ends the recording and returns its text, so it is called once and the result kept. The
// handler, if set, gets the text with the PE of the first open register, or null when none is
// open. Without a handler the text appears in a message box; empty text is not reported at all.
void CRegisterDlg::OnStopRecorder()
{
    std::string text = m_editor.Recorder().Stop();
    if (!text.empty() && m_recordingHandler)
        m_recordingHandler(text, m_editor.Entries().empty() ? nullptr : m_editor.Entries().front().PE);
    else if (!text.empty())
        GetUserPrompt().MessageBox(text, "Transaction Log", MB_OK);
    Refresh();
}

// Ignoring the event stops Qt from closing the window itself, so it is only hidden and can be
// shown again. The registers are closed first, so it comes back empty.
void CRegisterDlg::closeEvent(QCloseEvent* event)
{
    CloseAllRegisters();
    hide();
    event->ignore();
}
