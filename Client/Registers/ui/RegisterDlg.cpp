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
    CRegister::SetShowNodeNumber(true);
    CRegister::SetShowValues(true);

    m_value = new QLineEdit(this);
    m_value->setEnabled(false);
    m_list = new QComboBox(this);
    m_list->setEnabled(false);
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

    BuildCommands();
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

    connect(m_value, &QLineEdit::textEdited, this, [this] { m_changed = true; });
    connect(m_value, &QLineEdit::returnPressed, this, &CRegisterDlg::CommitPendingEdit);
    connect(m_list, &QComboBox::activated, this, &CRegisterDlg::OnListChosen);
    connect(m_pane, &CRegisterChildView::clicked, this, &CRegisterDlg::OnClicked);
    connect(m_pane, &CRegisterChildView::doubleClicked, this, &CRegisterDlg::OnDoubleClicked);
    connect(m_pane, &CRegisterChildView::contextMenuAt, this, &CRegisterDlg::OnContextMenu);
    connect(m_pane, &CRegisterChildView::clickedOutside, this, &CRegisterDlg::CommitPendingEdit);
    setWindowTitle(QString::fromStdString(m_editor.Title()));
    resize(960, 600);
}

CRegisterDlg::~CRegisterDlg() = default;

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

void CRegisterDlg::BuildCommands()
{
    auto base = [this](int32_t id, const char* text, int32_t radix)
    {
        m_commands->Add({.id = id,
                         .text = text,
                         .checked = [this, radix] { return m_editor.GetBase() == radix; },
                         .handler =
                             [this, radix]
                         {
                             m_editor.SetBase(radix);
                             Refresh();
                         }});
    };
    base(kHex, "&Hex", 16);
    base(kDecimal, "&Decimal", 10);
    base(kBinary, "&Binary", 2);
    auto connected = [this] { return Connected(); };
    auto simple = [this](int32_t id, const char* text, std::function<void()> handler,
                         CommandRule enabled = {}) {
        m_commands->Add(
            {.id = id, .text = text, .enabled = std::move(enabled), .handler = std::move(handler)});
    };
    simple(kMaximizeAll, "Ma&ximize All", [this] { m_editor.SetAllCollapsed(false), Refresh(); });
    simple(kMinimizeAll, "Mi&nimize All", [this] { m_editor.SetAllCollapsed(true), Refresh(); });
    simple(kCloseAll, "&Close All", [this] { CloseAllRegisters(); });
    simple(kGenerateReport, "Generate Report", [this] { GenerateReport(); });
    simple(
        kUploadAll, "&Upload All Registers From Target", [this] { m_editor.UploadAll(), Refresh(); },
        WhenIdle(connected));
    simple(
        kDownloadAll, "&Download All Registers To Target", [this] { m_editor.DownloadAll(), Refresh(); },
        WhenIdle(connected));
    m_commands->Add({.id = kAllowReadOnly,
                     .text = "&Allow Read-Only Register Edits",
                     .checked = [this] { return m_editor.AllowReadOnlyEdits(); },
                     .handler = [this] { m_editor.ToggleReadOnlyEdits(); }});
    auto state = [this] { return m_editor.Recorder().GetState(); };
    simple(
        kStartRecorder, "Start Transaction Recorder", [this] { m_editor.Recorder().Start(), Refresh(); },
        [state] { return state() != CRegisterRecorder::kRecording; });
    simple(
        kPauseRecorder, "Pause Transaction Recorder", [this] { m_editor.Recorder().Pause(), Refresh(); },
        [state] { return state() == CRegisterRecorder::kRecording; });
    simple(
        kStopRecorder, "Stop Transaction Recorder", [this] { OnStopRecorder(); },
        [state] { return state() != CRegisterRecorder::kStopped; });
    simple(
        kUploadThis, "&Upload This Register From Target",
        [this] { m_editor.UploadRegister(static_cast<size_t>(m_menuEntry)), Refresh(); },
        WhenIdle(connected));
    simple(
        kDownloadThis, "D&ownload This Register To Target",
        [this] { m_editor.DownloadRegister(static_cast<size_t>(m_menuEntry)), Refresh(); },
        WhenIdle(connected));
    simple(kWatch, "&Watch",
           [this]
           {
               auto request = m_editor.MakeWatch(static_cast<size_t>(m_menuEntry), m_menuField);
               if (request && m_watch)
                   m_watch->AddWatchItem(*request);
           });
}

bool CRegisterDlg::OpenRegister(const std::string& blockName, int32_t registerIndex, int32_t setIndex,
                                CPEPrimitive& pe, int32_t accessKind)
{
    bool opened = m_editor.OpenRegister(blockName, registerIndex, setIndex, pe, accessKind);
    ShowEdit();
    Refresh();
    return opened;
}

void CRegisterDlg::CloseAllRegisters()
{
    m_editor.CloseAllRegisters();
    ShowEdit();
    Refresh();
}

void CRegisterDlg::Refresh()
{
    setWindowTitle(QString::fromStdString(m_editor.Title()));
    m_pane->UpdateLayout();
    m_commands->Update();
}

void CRegisterDlg::ShowEdit()
{
    const auto& edit = m_editor.CurrentEdit();
    m_list->clear();
    m_changed = false;
    m_value->setEnabled(edit.has_value());
    m_list->setEnabled(edit && !edit->listEntries.empty());
    m_value->setText(edit ? QString::fromStdString(edit->valueText) : QString());
    m_info->setText(edit ? QString::fromStdString(edit->infoText) : QString());
    if (!edit)
        return;
    for (const std::string& entry : edit->listEntries)
        m_list->addItem(QString::fromStdString(entry));
    m_list->setCurrentIndex(edit->listSelection);
    m_value->selectAll();
    m_value->setFocus();
}

void CRegisterDlg::SelectField(size_t entry, int32_t field)
{
    m_editor.BeginFieldEdit(entry, field);
    ShowEdit();
    Refresh();
}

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

void CRegisterDlg::OnDoubleClicked(int entry, RegisterHitInfo hit)
{
    if (hit.onCloseButton)
    {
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

void CRegisterDlg::OnContextMenu(int entry, RegisterHitInfo hit, QPoint at)
{
    m_menuEntry = entry;
    m_menuField = hit.onBitCell ? hit.fieldIndex : -1;
    m_commands->Update();
    QMenu menu(this);
    for (int32_t id : {kHex, kDecimal, kBinary})
        menu.addAction(m_commands->Find(id));
    menu.addSeparator();
    menu.addAction(m_commands->Find(kUploadThis));
    menu.addAction(m_commands->Find(kDownloadThis));
    menu.addAction(m_commands->Find(kWatch));
    menu.exec(at);
}

void CRegisterDlg::OnListChosen(int index)
{
    if (auto text = m_editor.ChooseListEntry(index))
    {
        m_value->setText(QString::fromStdString(*text));
        m_changed = true;
    }
}

void CRegisterDlg::OnStopRecorder()
{
    std::string text = m_editor.Recorder().Stop();
    if (!text.empty() && m_recordingHandler)
        m_recordingHandler(text, m_editor.Entries().empty() ? nullptr : m_editor.Entries().front().PE);
    else if (!text.empty())
        GetUserPrompt().MessageBox(text, "Transaction Log", MB_OK);
    Refresh();
}

void CRegisterDlg::closeEvent(QCloseEvent* event)
{
    CloseAllRegisters();
    hide();
    event->ignore();
}
