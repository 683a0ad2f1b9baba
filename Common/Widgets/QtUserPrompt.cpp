#include "QtUserPrompt.h"

#include "BusyScope.h"
#include "ExchangeScope.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QThread>

#include <optional>

namespace
{
struct ButtonNumber
{
    int32_t answer;
    QMessageBox::StandardButton button;
};

constexpr ButtonNumber kButtons[] = {
    {IDOK, QMessageBox::Ok},       {IDCANCEL, QMessageBox::Cancel}, {IDABORT, QMessageBox::Abort},
    {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}, {IDYES, QMessageBox::Yes},
    {IDNO, QMessageBox::No},
};

QMessageBox::StandardButton ToStandard(int32_t answer)
{
    for (const ButtonNumber& b : kButtons)
        if (b.answer == answer)
            return b.button;
    return QMessageBox::NoButton;
}

int32_t FromStandard(QMessageBox::StandardButton button)
{
    for (const ButtonNumber& b : kButtons)
        if (b.button == button)
            return b.answer;
    return 0;
}

QMessageBox::Icon ToIcon(uint32_t type)
{
    switch (type & MB_ICONMASK)
    {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

bool IsPlainMessage(uint32_t type)
{
    return (type & MB_TYPEMASK) == MB_OK;
}
} // namespace

CQtUserPrompt::CQtUserPrompt()
{
    m_exchangeListener = CExchangeScope::SubscribeReturned([this] { ShowHeldBack(); });
}

CQtUserPrompt::~CQtUserPrompt()
{
    CExchangeScope::Unsubscribe(m_exchangeListener);
}

int32_t CQtUserPrompt::MessageBox(const std::string& text, const std::string& caption, uint32_t type)
{
    if (CExchangeScope::InProgress() && IsPlainMessage(type))
    {
        m_held.push_back({text, caption, type});
        return IDOK;
    }
    bool unused = false;
    return Show(text, caption, type, {}, unused);
}

int32_t CQtUserPrompt::MessageBoxWithCheck(const std::string& text, const std::string& caption, uint32_t type,
                                           const std::string& checkText, bool& checked)
{
    return Show(text, caption, type, checkText, checked);
}

void CQtUserPrompt::Beep(uint32_t)
{
    QApplication::beep();
}

void CQtUserPrompt::BeginWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CQtUserPrompt::EndWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

int32_t CQtUserPrompt::Show(const std::string& text, const std::string& caption, uint32_t type,
                            const std::string& checkText, bool& checked)
{
    std::optional<CBusyScope> gate;
    if (CExchangeScope::InProgress())
        gate.emplace();
    QWidget* owner = m_owner ? m_owner.data() : QApplication::activeWindow();
    const std::unique_ptr<QMessageBox> box = CreateBox(text, caption, type, checkText, checked, owner);
    if (m_runner)
        m_runner(*box);
    else
        box->exec();
    if (box->checkBox())
        checked = box->checkBox()->isChecked();
    return Answer(*box, type);
}

// An exchange may end on another thread; the boxes are shown on the user-interface thread.
void CQtUserPrompt::ShowHeldBack()
{
    if (QThread::currentThread() != m_uiThread.thread())
    {
        QMetaObject::invokeMethod(
            &m_uiThread, [this] { ShowHeldBack(); }, Qt::QueuedConnection);
        return;
    }
    if (m_showingHeld)
        return;
    m_showingHeld = true;
    while (!m_held.empty() && !CExchangeScope::InProgress())
    {
        const Held held = m_held.front();
        m_held.pop_front();
        bool unused = false;
        Show(held.text, held.caption, held.type, {}, unused);
    }
    m_showingHeld = false;
}

std::unique_ptr<QMessageBox> CQtUserPrompt::CreateBox(const std::string& text, const std::string& caption,
                                                      uint32_t type, const std::string& checkText,
                                                      bool checked, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(QString::fromStdString(caption));
    box->setText(QString::fromStdString(text));
    box->setIcon(ToIcon(type));
    for (int32_t answer : MessageBoxButtons(type))
        if (answer != 0)
            box->addButton(ToStandard(answer));
    box->setDefaultButton(ToStandard(DefaultAnswer(type)));
    box->setEscapeButton(box->button(ToStandard(CloseAnswer(type))));
    if (!checkText.empty())
    {
        auto* check = new QCheckBox(QString::fromStdString(checkText), box.get());
        check->setChecked(checked);
        box->setCheckBox(check);
    }
    return box;
}

int32_t CQtUserPrompt::CloseAnswer(uint32_t type)
{
    const auto buttons = MessageBoxButtons(type);
    for (int32_t wanted : {IDCANCEL, IDNO})
        for (int32_t answer : buttons)
            if (answer == wanted)
                return answer;
    return buttons[0];
}

int32_t CQtUserPrompt::Answer(const QMessageBox& box, uint32_t type)
{
    QAbstractButton* clicked = box.clickedButton();
    const int32_t answer = clicked ? FromStandard(box.standardButton(clicked)) : 0;
    return answer != 0 ? answer : CloseAnswer(type);
}
