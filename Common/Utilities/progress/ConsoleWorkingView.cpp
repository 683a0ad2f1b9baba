/*
 * Prints a dialog's progress as plain text: Refresh writes the caption and status when they differ
 * from the last ones printed, and Pump writes the log's new part.
 */
#include "ConsoleWorkingView.h"

#include "WorkingDlg.h"

CConsoleWorkingView::CConsoleWorkingView(std::FILE* out, const CWorkingDlg& dlg) : m_out(out), m_dlg(dlg) {}

void CConsoleWorkingView::Refresh(const CWorkingDlg& dlg)
{
    if (dlg.Caption() != m_caption)
    {
        m_caption = dlg.Caption();
        std::fprintf(m_out, "%s\n", m_caption.c_str());
    }
    if (dlg.StatusText() != m_status)
    {
        m_status = dlg.StatusText();
        std::fprintf(m_out, "%s\n", m_status.c_str());
    }
    std::fflush(m_out);
}

void CConsoleWorkingView::Pump(bool)
{
    Flush();
}

// The log holds "\r\n" line ends; the terminal gets plain "\n".
void CConsoleWorkingView::Flush()
{
    const std::string& log = m_dlg.Log();
    for (size_t i = m_printed; i < log.size(); ++i)
        if (log[i] != '\r')
            std::fputc(log[i], m_out);
    if (!log.empty() && log.back() != '\n')
        std::fputc('\n', m_out);
    // Counts log characters passed, dropped '\r' included, so that it stays a valid index into the
    // log.
    m_printed = log.size();
    std::fflush(m_out);
}
