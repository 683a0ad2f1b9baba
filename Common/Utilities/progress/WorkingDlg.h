#pragma once

#include "BusyScope.h"
#include "WorkingLayout.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CWorkingView;

// The "Working..." window a long operation shows while it runs on the user-interface thread: a status
// line, up to two progress bars, a details log and Cancel, Details, Copy and Pin buttons. The operation
// polls Cancelled() between steps; every AddDetailLine lets the program dispatch its pending events, so
// the program stays responsive without a worker thread.
//
// While the operation runs the busy gate is shut (so the commands that would pull the map or the link
// from under it are disabled) and the window cannot be closed; EndOperation, or the end of the object,
// opens the gate again.
class CWorkingDlg
{
public:
    struct Bar
    {
        bool visible = false;
        int32_t lower = 0;
        int32_t upper = 0;
        int32_t pos = 0;
    };

    // Opens the window through the progress seam.
    explicit CWorkingDlg(const std::string& caption = "Working...");
    ~CWorkingDlg();
    CWorkingDlg(const CWorkingDlg&) = delete;
    CWorkingDlg& operator=(const CWorkingDlg&) = delete;

    void SetCaption(const std::string& caption);
    void SetStatusText(const std::string& text);
    // bar 1 selects the first bar, any other value the second; shows the bar with both limits cut to
    // 16 bits (unsigned, as the progress control takes them) and its position at 0.
    void SetProgressRange(int32_t bar, int32_t lower, int32_t upper);
    // The position is kept inside the bar's range, as the progress control keeps it.
    void SetProgressPos(int32_t bar, int32_t pos);
    void StepProgress(int32_t bar);
    // Appends text (its "\n" become "\r\n") to the log, shows it when the log is shown, and dispatches
    // pending events. Returns false when the log was shown, true otherwise.
    bool AddDetailLine(const std::string& text);
    // caption nullptr means "Cancel".
    void ShowCancelButton(bool show, const char* caption = nullptr);
    void ShowDetailsButton(bool show);
    void ShowCopyButton(bool show);
    void ShowPinButton(bool show, bool pinned);
    void ShowDetails(bool show);
    // The operation is over: the gate opens and the window may be closed (the operation may keep it
    // for reading).
    void EndOperation();
    // For an operation that offered Pin, at its end: while pinned, keeps dispatching events until the user
    // closes the window or unpins it. The window may be closed meanwhile; the gate stays shut, as the
    // operation is still on the stack.
    void HoldWhilePinned();

    // What the window's buttons do.
    void OnCancel() { m_cancelled = true; }
    void OnDetails() { ShowDetails(!m_detailsShown); }
    void OnPin();
    // The user asks to close the window; refused (false) while the operation runs.
    bool OnClose();

    bool Cancelled() const { return m_cancelled; }
    bool Pinned() const { return m_pinned; }
    bool DetailsShown() const { return m_detailsShown; }
    bool OperationRunning() const { return m_gate.has_value(); }
    bool Closed() const { return m_closed; }
    const std::string& Caption() const { return m_caption; }
    const std::string& StatusText() const { return m_status; }
    // Every line ever appended, with "\r\n" line ends.
    const std::string& Log() const { return m_log; }
    const Bar& ProgressBar(int32_t bar) const { return bar == 1 ? m_bar1 : m_bar2; }
    WorkingLayout Layout() const;

private:
    Bar& BarFor(int32_t bar) { return bar == 1 ? m_bar1 : m_bar2; }
    void Refresh();
    void Relayout();

    std::optional<CBusyScope> m_gate;
    std::string m_caption;
    std::string m_status;
    std::string m_log;
    std::string m_cancelCaption = "Cancel";
    Bar m_bar1;
    Bar m_bar2;
    bool m_cancelShown = false;
    bool m_detailsButtonShown = false;
    bool m_copyShown = false;
    bool m_pinShown = false;
    bool m_pinned = false;
    bool m_cancelled = false;
    bool m_detailsShown = false;
    bool m_closed = false;
    bool m_holding = false;
    std::unique_ptr<CWorkingView> m_view;
};
