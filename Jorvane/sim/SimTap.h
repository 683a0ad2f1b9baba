#pragma once

#include <cstdint>

// The sixteen states of an IEEE 1149.1 test access port.
enum class TapState : uint8_t
{
    TestLogicReset,
    RunTestIdle,
    SelectDrScan,
    CaptureDr,
    ShiftDr,
    Exit1Dr,
    PauseDr,
    Exit2Dr,
    UpdateDr,
    SelectIrScan,
    CaptureIr,
    ShiftIr,
    Exit1Ir,
    PauseIr,
    Exit2Ir,
    UpdateIr,
};

// The TAP controller of one simulated device, stepped by TMS on each TCK.
class CSimTap
{
public:
    static TapState Next(TapState state, bool tms);

    TapState State() const { return m_state; }
    void Step(bool tms) { m_state = Next(m_state, tms); }
    void Reset() { m_state = TapState::TestLogicReset; }

private:
    TapState m_state = TapState::TestLogicReset;
};
