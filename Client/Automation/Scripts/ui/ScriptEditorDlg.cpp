#include "ScriptEditorDlg.h"

#include "UserPrompt.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

CScriptEditorDlg::CScriptEditorDlg(const std::string& path, const std::string& language, QWidget* parent)
    : QDialog(parent), m_logic(path, language)
{
    setObjectName(QStringLiteral("ScriptEditorDlg"));
    setWindowTitle(QStringLiteral("Script Editor"));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = buttons->addButton(QStringLiteral("Save and Close"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("saveAndClose"));
    QPushButton* check = buttons->addButton(QStringLiteral("Check For Errors"), QDialogButtonBox::ActionRole);
    check->setObjectName(QStringLiteral("checkForErrors"));
    buttons->addButton(QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    connect(save, &QPushButton::clicked, this, &CScriptEditorDlg::SaveAndClose);
    connect(check, &QPushButton::clicked, this, &CScriptEditorDlg::CheckForErrors);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (m_logic.Open())
        m_text->setPlainText(QString::fromStdString(m_logic.Text()));
    resize(720, 520);
}

void CScriptEditorDlg::CheckForErrors()
{
    std::string error;
    const int32_t line = m_logic.Check(m_text->toPlainText().toStdString(), error);
    if (line <= 0)
        return;
    const QTextBlock block = m_text->document()->findBlockByNumber(line - 1);
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    m_text->setTextCursor(cursor);
    m_text->ensureCursorVisible();
    ShowMessage(error, MB_OK | MB_ICONERROR);
}

void CScriptEditorDlg::SaveAndClose()
{
    if (m_logic.Save(m_text->toPlainText().toStdString()))
        accept();
}
