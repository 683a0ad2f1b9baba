/*
 * Holds one number between a caller and whoever shows the dialog: Run passes the object itself to
 * the process-wide runner, and a successful Accept replaces the value that GetValue then returns.
 */
#include "DataEntryDlgLogic.h"

#include "NumberNotation.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

namespace
{
CDataEntryDlgLogic::Runner& CurrentRunner()
{
    static CDataEntryDlgLogic::Runner runner;
    return runner;
}
} // namespace

void CDataEntryDlgLogic::SetRange(uint32_t min, uint32_t max)
{
    m_min = min;
    m_max = max;
}

std::string CDataEntryDlgLogic::InitialText() const
{
    // Any base but 16 is shown in decimal: 255 reads FFh or 255.
    return m_base == 16 ? StringPrintf("%Xh", m_value) : StringPrintf("%u", m_value);
}

// The bounds are unsigned: a range up to FFFFFFFFh is shown as 4294967295, not -1.
bool CDataEntryDlgLogic::Accept(const std::string& text)
{
    uint32_t value = 0;
    if (!ParseDwordEntry(text, &value, true))
        return false;
    if (value < m_min || value > m_max)
    {
        ShowMessage(StringPrintf("Invalid value.  Must be in the range %u (%Xh) to %u (%Xh).", m_min, m_min,
                                 m_max, m_max));
        return false;
    }
    // Written only after both checks, so a refused entry leaves the earlier value in place.
    m_value = value;
    return true;
}

bool CDataEntryDlgLogic::Run()
{
    const Runner& runner = CurrentRunner();
    return runner && runner(*this);
}

CDataEntryDlgLogic::Runner CDataEntryDlgLogic::SetRunner(Runner runner)
{
    Runner previous = std::move(CurrentRunner());
    CurrentRunner() = std::move(runner);
    return previous;
}
