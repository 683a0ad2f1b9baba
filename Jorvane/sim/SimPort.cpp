#include "SimPort.h"

void CSimPort::Tms(const char* sequence)
{
    for (const char* bit = sequence; *bit != '\0'; ++bit)
        m_pod->Clock(*bit == '1', false);
}

bool CSimPort::SetBank(uint32_t bank, uint8_t levels, uint8_t outputs)
{
    if (m_pod->failGpio)
    {
        m_error = "simulated GPIO failure";
        return false;
    }
    m_pod->SetBank(bank, levels, outputs);
    return true;
}

bool CSimPort::GetBank(uint32_t bank, uint8_t& levels)
{
    levels = m_pod->ReadBank(bank);
    return true;
}

bool CSimPort::InitMaster(uint32_t divisor, bool fastBase)
{
    if (m_pod->failInit)
    {
        m_error = "simulated initialisation failure";
        return false;
    }
    m_pod->divisor = divisor;
    m_pod->fastBase = fastBase;
    Tms("111110");
    m_inPause = false;
    return true;
}

bool CSimPort::Shift(ScanPath path, uint32_t bitCount, const uint8_t* out, uint8_t* in, TapEndState end)
{
    m_pod->scans.push_back({path == ScanPath::Instruction, bitCount, end == TapEndState::Pause});
    if (m_pod->shiftsBeforeFailure >= 0 && m_pod->shiftsBeforeFailure-- == 0)
    {
        m_error = "simulated USB read failure";
        return false;
    }
    if (bitCount == 0)
        return true;
    const bool fromPause = m_inPause && m_pausePath == path;
    if (m_inPause && !fromPause)
        Tms("111110");
    Tms(fromPause ? "10" : path == ScanPath::Instruction ? "1100" : "100");
    for (uint32_t i = 0; i < bitCount; ++i)
    {
        const bool tdo = m_pod->Clock(i + 1 == bitCount, ((out[i / 8] >> (i % 8)) & 1u) != 0);
        if (i % 8 == 0)
            in[i / 8] = 0;
        if (tdo)
            in[i / 8] = static_cast<uint8_t>(in[i / 8] | 1u << (i % 8));
    }
    Tms(end == TapEndState::RunTestIdle ? "10" : "0");
    m_inPause = end == TapEndState::Pause;
    m_pausePath = path;
    return true;
}

bool CSimPort::Clocks(uint32_t count)
{
    m_pod->clockRuns.push_back(count);
    for (uint32_t i = 0; i < count; ++i)
        m_pod->Clock(false, false);
    return true;
}
