#pragma once

#include "../FtdiTransport.h"
#include "SimPod.h"
#include "SimTap.h"

#include <deque>
#include <memory>

// The MPSSE engine of a simulated pod's channel A: it decodes the command bytes a real FT2232H
// would get, drives the pod's pins and chain with them and answers the way the chip packs its
// replies, so that the library's MPSSE encoding runs against the same chain model.
class CSimMpsseEngine : public IFtdiTransport
{
public:
    explicit CSimMpsseEngine(std::shared_ptr<CSimPod> pod) : m_pod(std::move(pod)) {}

    bool Write(const uint8_t* data, size_t size) override;
    int32_t Read(uint8_t* data, size_t size) override;
    std::string ErrorText() const override { return m_error; }

private:
    // Runs the command at data[at] (or only measures it); answers the index after it.
    size_t Command(const uint8_t* data, size_t size, size_t at, bool run);
    void Pins(uint8_t opcode, uint8_t value, uint8_t direction);
    void Shift(uint8_t opcode, const uint8_t* command, size_t length);
    void ClockOnly(uint8_t opcode, uint8_t a, uint8_t b);
    bool InjectFault(const uint8_t* data, size_t size);
    bool Clock(bool tms, bool tdi);
    uint8_t ShiftBits(uint8_t bits, uint32_t count, bool tmsCommand, bool tdi);
    void FlushClockRun();

    std::shared_ptr<CSimPod> m_pod;
    std::deque<uint8_t> m_reply;
    std::string m_error;
    bool m_tms = true;
    bool m_tdi = false;
    bool m_failRead = false;
    CSimTap m_tap; // follows the chain's TAPs to record where scans start and end
    uint32_t m_shiftBits = 0;
    uint32_t m_clockRun = 0;
};
