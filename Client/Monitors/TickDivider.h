#pragma once

// Which of a window's once-a-second timer ticks poll the device: every divider-th one, counted from a
// reset (a new target starts the count again).
class CTickDivider
{
public:
    void Reset()
    {
        m_divider = 1;
        m_tick = 0;
    }
    // Counts a tick; true when it is one that polls.
    bool Due()
    {
        if (++m_tick < m_divider)
            return false;
        m_tick = 0;
        return true;
    }

private:
    int m_divider = 1;
    int m_tick = 0;
};
