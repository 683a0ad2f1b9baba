#pragma once

#include "SimAccessRegister.h"
#include "SimFamily.h"
#include "SimTap.h"

#include <cstdint>
#include <string>
#include <vector>

enum class SimDataRegister : uint8_t
{
    Idcode,
    Bypass,
    Access,
};

// One device of a simulated scan chain: its TAP, its instruction register (the capture value ends
// in 01; IDCODE after reset; all ones is BYPASS; the family's select instruction picks the access
// register) and its data registers. Every instruction latched at Update-IR is recorded.
class CSimDevice
{
public:
    // irLength 0 takes the family's length.
    CSimDevice(uint32_t idcode, SimFamily family, uint32_t irLength = 0);

    // One TCK with the given TMS and TDI; answers TDO. otherBits is the number of bits the other
    // devices hold in a data scan that starts on this clock.
    bool Clock(bool tms, bool tdi, uint32_t otherBits);
    void AssertTrst();

    uint32_t DataLength() const;
    TapState State() const { return m_tap.State(); }
    SimDataRegister Selected() const { return m_selected; }
    uint32_t IrLength() const { return static_cast<uint32_t>(m_idcodeInstruction.size()); }
    uint32_t TrstCount() const { return m_trstCount; }
    // Instructions latched at Update-IR, as bits in shift order.
    const std::vector<std::string>& Latched() const { return m_latched; }
    // Whether an instruction other than IDCODE, BYPASS or the select instruction was ever latched.
    bool LatchedForeignInstruction() const;
    const std::string& SelectInstruction() const { return m_selectInstruction; }

    CSimAccessRegister access;

private:
    void ResetInstruction();
    void Latch();
    void CaptureData(uint32_t otherBits);
    bool ShiftData(bool tdi);

    CSimTap m_tap;
    uint32_t m_idcode;
    std::string m_idcodeInstruction;
    std::string m_selectInstruction;
    std::string m_instructionShift;
    SimDataRegister m_selected = SimDataRegister::Idcode;
    std::vector<bool> m_dataShift;
    std::vector<std::string> m_latched;
    uint32_t m_trstCount = 0;
};
