/*
 * Keeps the state of a progress window and passes it on to a view. The setters change the fields
 * first and then call Refresh, Relayout or both, and the view reads what it needs back from the
 * dialog. Clicks reach the On... methods while Pump dispatches events, which AddDetailLine and
 * HoldWhilePinned call, so flags may change across those calls.
 */
#include "WorkingDlg.h"

#include "ProgressWindows.h"
#include "WorkingView.h"

#include <algorithm>

namespace
{
// The progress control takes each limit as an unsigned 16-bit number.
int32_t Cut16(int32_t value)
{
    // Wraps modulo 65536 rather than saturating: 65537 becomes 1 and -1 becomes 65535.
    return static_cast<int32_t>(static_cast<uint16_t>(value));
}

int32_t ClampToBar(const CWorkingDlg::Bar& bar, int32_t pos)
{
    // Cutting can leave the limits reversed (10 to 65537 becomes 10 to 1), and std::clamp is
    // undefined when its low bound exceeds its high one, hence the min and max.
    return std::clamp(pos, std::min(bar.lower, bar.upper), std::max(bar.lower, bar.upper));
}

std::string WithCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}
} // namespace

CWorkingDlg::CWorkingDlg(const std::string& caption) : m_gate(std::in_place), m_caption(caption)
{
    m_detailsButtonShown = true;
    m_copyShown = true;
    // m_view is still null while Open runs, so the new view gets its first texts and layout from
    // the two calls below.
    m_view = GetProgressWindows().Open(*this);
    Refresh();
    Relayout();
}

// The window goes first: it may still read the fields while it closes.
CWorkingDlg::~CWorkingDlg()
{
    m_view.reset();
}

void CWorkingDlg::SetCaption(const std::string& caption)
{
    m_caption = caption;
    Refresh();
}

void CWorkingDlg::SetStatusText(const std::string& text)
{
    m_status = text;
    Refresh();
}

void CWorkingDlg::SetProgressRange(int32_t bar, int32_t lower, int32_t upper)
{
    Bar& b = BarFor(bar);
    b.visible = true;
    b.lower = Cut16(lower);
    b.upper = Cut16(upper);
    // Zero is clamped as well, so a range of 10 to 50 starts at 10.
    b.pos = ClampToBar(b, 0);
    Refresh();
    Relayout();
}

void CWorkingDlg::SetProgressPos(int32_t bar, int32_t pos)
{
    Bar& b = BarFor(bar);
    b.pos = ClampToBar(b, pos);
    Refresh();
}

void CWorkingDlg::StepProgress(int32_t bar)
{
    SetProgressPos(bar, BarFor(bar).pos + 1); // positions stay within 16 bits, so this cannot overflow
}

bool CWorkingDlg::AddDetailLine(const std::string& text)
{
    const size_t from = m_log.size();
    m_log += WithCrLf(text);
    // Taken before Pump, as a click on Details there can flip the flag; the result tells whether
    // this text was shown when it was added.
    const bool shown = m_detailsShown;
    if (shown && m_view)
        m_view->ShowLogFrom(*this, from);
    if (m_view)
        m_view->Pump(false);
    return !shown;
}

void CWorkingDlg::ShowCancelButton(bool show, const char* caption)
{
    m_cancelShown = show;
    // Hiding keeps the old caption; showing without one goes back to "Cancel".
    if (show)
        m_cancelCaption = caption ? caption : "Cancel";
    Refresh();
    Relayout();
}

void CWorkingDlg::ShowDetailsButton(bool show)
{
    m_detailsButtonShown = show;
    Relayout();
}

void CWorkingDlg::ShowCopyButton(bool show)
{
    m_copyShown = show;
    Relayout();
}

void CWorkingDlg::ShowPinButton(bool show, bool pinned)
{
    m_pinShown = show;
    if (show)
        m_pinned = pinned;
    Relayout();
}

void CWorkingDlg::ShowDetails(bool show)
{
    m_detailsShown = show;
    Relayout();
}

void CWorkingDlg::OnPin()
{
    m_pinned = !m_pinned;
    Relayout();
}

bool CWorkingDlg::OnClose()
{
    // Holding lifts the refusal although the gate is still shut.
    if (OperationRunning() && !m_holding)
        return false;
    m_closed = true;
    return true;
}

void CWorkingDlg::EndOperation()
{
    m_gate.reset();
}

void CWorkingDlg::HoldWhilePinned()
{
    m_holding = true;
    // Pump waits for an event, so the loop does not spin. The flags change only inside Pump, and
    // an unpinned window returns at once.
    while (m_pinned && !m_closed && m_view)
        m_view->Pump(true);
    m_holding = false;
}

WorkingLayout CWorkingDlg::Layout() const
{
    WorkingLayout layout;
    layout.rows.push_back(WorkingLayout::Row::Status);
    if (m_bar1.visible)
        layout.rows.push_back(WorkingLayout::Row::Bar1);
    if (m_bar2.visible)
        layout.rows.push_back(WorkingLayout::Row::Bar2);
    if (m_detailsShown)
        layout.rows.push_back(WorkingLayout::Row::Details);
    if (m_cancelShown)
        layout.buttons.push_back(WorkingLayout::Button::Cancel);
    if (m_detailsButtonShown)
        layout.buttons.push_back(WorkingLayout::Button::Details);
    if (m_copyShown)
        layout.buttons.push_back(WorkingLayout::Button::Copy);
    layout.pinShown = m_pinShown;
    // Pin shares the button row, so the row is needed even when Pin stands there alone.
    if (!layout.buttons.empty() || layout.pinShown)
        layout.rows.push_back(WorkingLayout::Row::Buttons);
    layout.pinPicture = m_pinned ? WorkingLayout::kPinPinnedPicture : WorkingLayout::kPinUnpinnedPicture;
    layout.detailsCaption = m_detailsShown ? "<< Details" : "Details >>";
    layout.cancelCaption = m_cancelCaption;
    return layout;
}

void CWorkingDlg::Refresh()
{
    if (m_view)
        m_view->Refresh(*this);
}

void CWorkingDlg::Relayout()
{
    if (m_view)
        m_view->Relayout(*this);
}
