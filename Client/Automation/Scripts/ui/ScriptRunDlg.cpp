#include "ScriptRunDlg.h"

#include "CommandTable.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QVBoxLayout>

namespace
{
// The interpreter ends its lines with "\r\n"; the box shows lines.
QString Shown(const std::string& text)
{
    return QString::fromStdString(text).remove(QLatin1Char('\r'));
}
} // namespace

CScriptRunDlg::CScriptRunDlg(CRioHal& hal, QWidget* parent)
    : QWidget(parent, Qt::Window), m_logic(hal), m_commands(std::make_unique<CCommandTable>(this))
{
    setObjectName(QStringLiteral("ScriptRunDlg"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_script = new QPlainTextEdit(this);
    m_script->setObjectName(QStringLiteral("script"));
    m_script->setFont(fixed);
    m_script->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_output = new QPlainTextEdit(this);
    m_output->setObjectName(QStringLiteral("output"));
    m_output->setFont(fixed);
    m_output->setReadOnly(true);
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The output keeps the most recent runs' lines, not every run ever made.
    m_output->setMaximumBlockCount(100000);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    layout->addWidget(new QLabel(QStringLiteral("Script:"), this));
    layout->addWidget(m_script, 3);
    layout->addWidget(new QLabel(QStringLiteral("Output:"), this));
    layout->addWidget(m_output, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* copy = new QPushButton(QStringLiteral("Copy Results to Clipboard"), this);
    copy->setObjectName(QStringLiteral("copyResults"));
    auto* clear = new QPushButton(QStringLiteral("Clear Results"), this);
    clear->setObjectName(QStringLiteral("clearResults"));
    buttons->addWidget(copy);
    buttons->addWidget(clear);
    layout->addLayout(buttons);

    DeclareCommands();
    m_commands->BuildMenuBar(
        bar, {MenuEntry::SubMenu("&File", {MenuEntry::Command(kNew), MenuEntry::Command(kOpen),
                                           MenuEntry::Command(kSave), MenuEntry::Command(kSaveAs),
                                           MenuEntry::Separator(), MenuEntry::Command(kClose)}),
              MenuEntry::SubMenu("&Script", {MenuEntry::Command(kGo)})});
    connect(copy, &QPushButton::clicked, this, [this] { m_commands->Execute(kCopyResults); });
    connect(clear, &QPushButton::clicked, this, [this] { m_commands->Execute(kClearResults); });
    connect(m_script, &QPlainTextEdit::textChanged, this,
            [this]
            {
                m_logic.ScriptEdited(m_script->toPlainText().toStdString());
                setWindowTitle(QString::fromStdString(m_logic.Title()));
            });
    resize(640, 560);
    Sync();
}

CScriptRunDlg::~CScriptRunDlg() = default;

void CScriptRunDlg::DeclareCommands()
{
    // The command changed the script or its file: the window shows it.
    const auto synced = [this](std::function<void()> run)
    {
        return [this, run]
        {
            run();
            Sync();
        };
    };
    CScriptRunDlgLogic& l = m_logic;
    m_commands->AddAll({
        {.id = kNew,
         .text = "&New",
         .shortcut = QKeySequence(QStringLiteral("Ctrl+N")),
         .handler = synced([&l] { l.New(); })},
        {.id = kOpen,
         .text = "&Open...",
         .shortcut = QKeySequence(QStringLiteral("Ctrl+O")),
         .handler = synced([&l] { l.Open(); })},
        {.id = kSave,
         .text = "&Save",
         .shortcut = QKeySequence(QStringLiteral("Ctrl+S")),
         .handler = synced([&l] { l.Save(); })},
        {.id = kSaveAs, .text = "Save &As...", .handler = synced([&l] { l.SaveAs(); })},
        {.id = kClose, .text = "&Close", .handler = [this] { close(); }},
        {.id = kGo, .text = "&Go", .shortcut = QKeySequence(Qt::Key_F5), .handler = [this] { Go(); }},
        {.id = kCopyResults, .text = "Copy Results to Clipboard", .handler = [this] { CopyResults(); }},
        {.id = kClearResults, .text = "Clear Results", .handler = [this] { ClearResults(); }},
    });
}

void CScriptRunDlg::CopyResults()
{
    QGuiApplication::clipboard()->setText(m_output->toPlainText());
}

void CScriptRunDlg::ClearResults()
{
    m_logic.ClearOutput();
    m_output->clear();
}

void CScriptRunDlg::SetScript(const std::string& text)
{
    m_logic.SetScript(text);
    Sync();
}

void CScriptRunDlg::Sync()
{
    {
        const QSignalBlocker blocker(m_script);
        const QString script = Shown(m_logic.Script());
        if (m_script->toPlainText() != script)
            m_script->setPlainText(script);
    }
    m_output->setPlainText(Shown(m_logic.Output()));
    m_output->moveCursor(QTextCursor::End);
    setWindowTitle(QString::fromStdString(m_logic.Title()));
}

void CScriptRunDlg::Go()
{
    m_logic.ScriptEdited(m_script->toPlainText().toStdString());
    const int32_t failed = m_logic.Run();
    Sync();
    if (failed >= 0)
        SelectLine(failed);
}

void CScriptRunDlg::SelectLine(int32_t line)
{
    const QTextBlock block = m_script->document()->findBlockByNumber(line);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    m_script->setTextCursor(cursor);
    m_script->setFocus();
}

void CScriptRunDlg::closeEvent(QCloseEvent* event)
{
    m_logic.ScriptEdited(m_script->toPlainText().toStdString());
    if (m_logic.QueryClose())
        event->accept();
    else
        event->ignore();
}
