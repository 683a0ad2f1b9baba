#include "DynamicDGDlgLogic.h"

#include "NumberNotation.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr uint32_t kRateFactor = 1000;
const char* const kDefaultRows[] = {"5\t100000", "5\t300000", "5\t500000", "5\t400000", "5\t200000"};

// A decimal number of at most 32 bits, nothing else.
bool ParseDecimal(const std::string& text, uint32_t& value)
{
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
        return false;
    const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (v > 0xFFFFFFFFull)
        return false;
    value = uint32_t(v);
    return true;
}
} // namespace

void CDynamicDGDlgLogic::SetProfile(uint32_t maxRate, uint32_t maxSteps, std::vector<DataGenStep>* steps,
                                    bool* repeat)
{
    m_maxRate = maxRate;
    m_maxSteps = maxSteps;
    m_steps = steps;
    m_repeatOut = repeat;
}

void CDynamicDGDlgLogic::Start()
{
    m_repeat = m_repeatOut ? *m_repeatOut : true;
    m_modify = false;
    m_selection = -1;
    m_rows.clear();
    if (!m_steps || m_steps->empty())
        m_rows.assign(std::begin(kDefaultRows), std::end(kDefaultRows));
    else
        for (const DataGenStep& step : *m_steps)
            m_rows.push_back(StringPrintf("%u\t%u", step.seconds, step.rate / kRateFactor));
}

bool CDynamicDGDlgLogic::ParseRow(const std::string& row, uint32_t& seconds, uint32_t& rate)
{
    const size_t tab = row.find('\t');
    return tab != std::string::npos && ParseDecimal(row.substr(0, tab), seconds) &&
           ParseDecimal(row.substr(tab + 1), rate);
}

void CDynamicDGDlgLogic::Select(int32_t row)
{
    m_selection = row >= 0 && row < int32_t(m_rows.size()) ? row : -1;
    if (m_selection < 0)
        return;
    uint32_t seconds = 0, rate = 0;
    if (!ParseRow(m_rows[m_selection], seconds, rate))
    {
        GetUserPrompt().Beep(MB_OK);
        return;
    }
    durationText = StringPrintf("%u", seconds);
    rateText = StringPrintf("%u", rate);
    m_modify = false;
}

// The edits as a row; false with the message of the first that is wrong. Rates stay within 1 to the
// maximum, so that x 1000 always fits the wire's 32 bits.
bool CDynamicDGDlgLogic::ReadEdits(std::string& row)
{
    uint32_t seconds = 0, rate = 0;
    if (!ParseDecimal(durationText, seconds))
        return ShowMessage("Invalid duration.  Please re-enter."), false;
    if (!ParseDecimal(rateText, rate))
        return ShowMessage("Invalid transfer rate.  Please enter a number between 1 and 500,000."), false;
    if (rate == 0 || rate > m_maxRate)
        return ShowMessage(StringPrintf("Transfer rate must be between 1 and %u.", m_maxRate)), false;
    row = StringPrintf("%u\t%u", seconds, rate);
    return true;
}

void CDynamicDGDlgLogic::Add()
{
    if (m_rows.size() >= m_maxSteps)
    {
        ShowMessage("The list is full.");
        return;
    }
    std::string row;
    if (!ReadEdits(row))
        return;
    const int32_t at = m_selection < 0 ? 0 : m_selection + 1;
    m_rows.insert(m_rows.begin() + at, row);
    Select(at);
    m_modify = false;
}

void CDynamicDGDlgLogic::Modify()
{
    if (m_selection < 0)
    {
        GetUserPrompt().Beep(MB_OK);
        return;
    }
    std::string row;
    if (!ReadEdits(row))
        return;
    m_rows[m_selection] = row;
    Select(m_selection);
    m_modify = false;
}

void CDynamicDGDlgLogic::Up()
{
    if (m_selection < 0)
        return;
    if (m_selection == 0)
        return GetUserPrompt().Beep(MB_OK);
    std::swap(m_rows[m_selection], m_rows[m_selection - 1]);
    --m_selection;
}

void CDynamicDGDlgLogic::Down()
{
    if (m_selection < 0)
        return;
    if (m_selection + 1 >= int32_t(m_rows.size()))
        return GetUserPrompt().Beep(MB_OK);
    std::swap(m_rows[m_selection], m_rows[m_selection + 1]);
    ++m_selection;
}

void CDynamicDGDlgLogic::Delete()
{
    if (m_selection < 0)
        return;
    m_rows.erase(m_rows.begin() + m_selection);
    if (m_rows.empty())
        m_selection = -1;
    else
        Select(std::min<int32_t>(m_selection, int32_t(m_rows.size()) - 1));
}

void CDynamicDGDlgLogic::Ok()
{
    if (!m_steps)
        return;
    m_steps->resize(std::min<size_t>(m_rows.size(), m_maxSteps));
    for (size_t i = 0; i < m_steps->size(); ++i)
    {
        uint32_t seconds = 0, rate = 0;
        if (!ParseRow(m_rows[i], seconds, rate))
        {
            GetUserPrompt().Beep(MB_OK);
            continue;
        }
        (*m_steps)[i] = {seconds, rate * kRateFactor};
    }
    if (m_repeatOut)
        *m_repeatOut = m_repeat;
}

std::vector<CDynamicDGDlgLogic::Bar> CDynamicDGDlgLogic::Bars(int32_t width, int32_t height) const
{
    std::vector<std::pair<uint32_t, uint32_t>> steps;
    uint64_t total = 0;
    uint32_t peak = 0;
    for (const std::string& row : m_rows)
    {
        uint32_t seconds = 0, rate = 0;
        if (ParseRow(row, seconds, rate))
        {
            steps.emplace_back(seconds, rate);
            total += seconds;
            peak = std::max(peak, rate);
        }
    }
    std::vector<Bar> bars;
    if (total == 0 || peak == 0)
        return bars;
    int32_t x = 0;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const auto w = int32_t(double(steps[i].first) * width / double(total) + 0.5);
        const auto h = int32_t(double(steps[i].second) * height / double(peak) + 0.5);
        bars.push_back({x, height - h, w, h, int32_t(i) == m_selection});
        x += w;
    }
    return bars;
}
