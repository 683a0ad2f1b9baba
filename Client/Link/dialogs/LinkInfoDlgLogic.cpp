/*
 * Joins formatted runs of text into one string and records where each run lies in it.
 */
#include "LinkInfoDlgLogic.h"

bool CLinkInfoDlgLogic::AddText(const std::string& text, bool bold, bool italic, bool underline,
                                int32_t indent, uint32_t colour, bool lineEnd)
{
    if (m_runs.size() >= kMaxRuns)
        return false;
    // The start is the text's size before appending; a line break is not counted in the run's
    // length.
    m_runs.push_back({m_text.size(), text.size(), bold, italic, underline, indent, colour});
    m_text += text;
    if (lineEnd)
        m_text += '\n';
    return true;
}
