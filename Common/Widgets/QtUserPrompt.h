#pragma once

#include "UserPrompt.h"

#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

class QMessageBox;

// Message boxes on QMessageBox, answering with the Win32 numbers (IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7,
// ...) that remembered answers are stored by.
//
// A plain message (only an OK button) asked for while a link exchange is in progress (CExchangeScope)
// is held back and shown once the outermost exchange has returned: a box shown in the middle of a read
// would run its own event loop there. Its answer can only be OK, so the caller gets IDOK at once. A
// question cannot wait for its answer; it is shown at once with the busy gate shut, so nothing the box's
// event loop dispatches (timers, automation, gated commands) starts another exchange under the read.
class CQtUserPrompt : public CUserPrompt
{
public:
    // Runs a box and returns when it has been answered; tests answer it without an event loop.
    using Runner = std::function<void(QMessageBox& box)>;

    CQtUserPrompt();
    ~CQtUserPrompt() override;
    CQtUserPrompt(const CQtUserPrompt&) = delete;
    CQtUserPrompt& operator=(const CQtUserPrompt&) = delete;

    int32_t MessageBox(const std::string& text, const std::string& caption, uint32_t type) override;
    int32_t MessageBoxWithCheck(const std::string& text, const std::string& caption, uint32_t type,
                                const std::string& checkText, bool& checked) override;
    void Beep(uint32_t type) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

    // The window boxes are centred on; by default the active window.
    void SetOwner(QWidget* owner) { m_owner = owner; }
    void SetRunner(Runner runner) { m_runner = std::move(runner); }
    size_t HeldBack() const { return m_held.size(); }

    // The box for a message of type (buttons, icon, default and escape buttons), with a check box when
    // checkText is not empty.
    static std::unique_ptr<QMessageBox> CreateBox(const std::string& text, const std::string& caption,
                                                  uint32_t type, const std::string& checkText, bool checked,
                                                  QWidget* parent);
    // The answer of a closed box: the number of the button clicked, or for a box closed otherwise (Escape,
    // the title bar) the button that stands for closing it: Cancel, else No, else the first button.
    static int32_t Answer(const QMessageBox& box, uint32_t type);
    static int32_t CloseAnswer(uint32_t type);

private:
    struct Held
    {
        std::string text;
        std::string caption;
        uint32_t type = 0;
    };

    int32_t Show(const std::string& text, const std::string& caption, uint32_t type,
                 const std::string& checkText, bool& checked);
    void ShowHeldBack();

    QObject m_uiThread; // lives on the thread that shows the boxes; calls posted to it go with the prompt
    QPointer<QWidget> m_owner;
    Runner m_runner;
    std::deque<Held> m_held;
    bool m_showingHeld = false;
    int m_exchangeListener = 0;
};
