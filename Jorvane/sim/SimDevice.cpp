#include "SimDevice.h"

CSimDevice::CSimDevice(uint32_t idcode, SimFamily family, uint32_t irLength)
    : access(family), m_idcode(idcode)
{
    const uint32_t length = irLength != 0 ? irLength : SimIrLength(family);
    m_idcodeInstruction = std::string(length, '0');
    m_idcodeInstruction[0] = '1';
    m_selectInstruction = SimSelectInstruction(family, length);
    m_instructionShift = std::string(length, '0');
}

void CSimDevice::ResetInstruction()
{
    m_selected = SimDataRegister::Idcode;
}

void CSimDevice::AssertTrst()
{
    m_tap.Reset();
    ResetInstruction();
    ++m_trstCount;
}

uint32_t CSimDevice::DataLength() const
{
    switch (m_selected)
    {
    case SimDataRegister::Idcode:
        return 32;
    case SimDataRegister::Bypass:
        return 1;
    case SimDataRegister::Access:
        break;
    }
    return access.Length();
}

bool CSimDevice::LatchedForeignInstruction() const
{
    for (const std::string& instruction : m_latched)
        if (instruction != m_idcodeInstruction && instruction != m_selectInstruction &&
            instruction.find('0') != std::string::npos)
            return true;
    return false;
}

void CSimDevice::Latch()
{
    const std::string& instruction = m_instructionShift;
    m_latched.push_back(instruction);
    if (instruction == m_idcodeInstruction)
        m_selected = SimDataRegister::Idcode;
    else if (!m_selectInstruction.empty() && instruction == m_selectInstruction)
        m_selected = SimDataRegister::Access;
    else
        m_selected = SimDataRegister::Bypass; // BYPASS, and what a foreign instruction falls back to here
}

void CSimDevice::CaptureData(uint32_t otherBits)
{
    if (m_selected == SimDataRegister::Access)
    {
        access.Capture(otherBits);
        return;
    }
    m_dataShift.assign(DataLength(), false);
    for (uint32_t i = 0; m_selected == SimDataRegister::Idcode && i < 32; ++i)
        m_dataShift[i] = ((m_idcode >> i) & 1u) != 0;
}

bool CSimDevice::ShiftData(bool tdi)
{
    if (m_selected == SimDataRegister::Access)
        return access.Shift(tdi);
    const bool tdo = m_dataShift.front();
    m_dataShift.erase(m_dataShift.begin());
    m_dataShift.push_back(tdi);
    return tdo;
}

bool CSimDevice::Clock(bool tms, bool tdi, uint32_t otherBits)
{
    bool tdo = false;
    switch (m_tap.State())
    {
    case TapState::CaptureDr:
        CaptureData(otherBits);
        break;
    case TapState::ShiftDr:
        tdo = ShiftData(tdi);
        break;
    case TapState::CaptureIr:
        m_instructionShift.assign(m_instructionShift.size(), '0');
        m_instructionShift[0] = '1';
        break;
    case TapState::ShiftIr:
        tdo = m_instructionShift.front() == '1';
        m_instructionShift.erase(0, 1);
        m_instructionShift.push_back(tdi ? '1' : '0');
        break;
    case TapState::RunTestIdle:
        if (m_selected == SimDataRegister::Access)
            access.IdleClock();
        break;
    default:
        break;
    }
    m_tap.Step(tms);
    if (m_tap.State() == TapState::UpdateIr)
        Latch();
    else if (m_tap.State() == TapState::UpdateDr && m_selected == SimDataRegister::Access)
        access.Update();
    else if (m_tap.State() == TapState::TestLogicReset)
        ResetInstruction();
    return tdo;
}
