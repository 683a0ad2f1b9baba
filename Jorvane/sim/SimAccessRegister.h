#pragma once

#include "SimFamily.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One register access that a simulated device performed, with the byte offset it reached.
struct SimRegisterAccess
{
    bool write = false;
    uint32_t offset = 0;
    uint32_t value = 0;

    bool operator==(const SimRegisterAccess&) const = default;
};

// The access data register of one simulated device, with the device's register file and a log of
// what it did. Two-scan families perform the request latched at Update-DR and present its answer at
// the next Capture-DR; an answer is ready once at least 33 TCK have run in Run-Test/Idle since the
// request. CPS-1 devices answer within the scan: the device decodes R/W and address as its own bits
// arrive (it knows how many bits of the scan belong to the other devices) and puts the data at bits
// 39..70 of its part of the output, which the 16-bit read delay makes possible.
class CSimAccessRegister
{
public:
    static constexpr uint32_t READY_CLOCKS = 33;

    explicit CSimAccessRegister(SimFamily family) : m_family(family) {}

    // Bits the register holds in a scan (for CPS-1 the length of a read).
    uint32_t Length() const;
    // otherBits: how many bits of the coming scan belong to the other devices of the chain.
    void Capture(uint32_t otherBits);
    bool Shift(bool tdi);
    void Update();
    void IdleClock() { ++m_idleClocks; }

    std::map<uint32_t, uint32_t> registers;
    std::vector<SimRegisterAccess> log;
    // Scans whose length did not fit the register, as texts.
    std::vector<std::string> faults;
    bool answerNotReady = false;
    bool answerError = false;

private:
    uint64_t Field(uint32_t start, uint32_t width) const;
    void Load(uint64_t value, uint32_t start, uint32_t width);
    void UpdateIrac();
    void UpdateSerdes();
    void UpdateCps1();
    void UpdateCps2();
    void CaptureAnswer();
    void Perform(bool write, uint32_t offset, uint32_t value);
    void DecodeCps1Read();

    SimFamily m_family;
    std::vector<bool> m_captured; // what the register presents on TDO, in shift order
    std::vector<bool> m_received; // what arrived on TDI in this scan
    uint32_t m_otherBits = 0;
    uint32_t m_idleClocks = READY_CLOCKS;
    uint32_t m_readData = 0;
    uint32_t m_serdesAddress = 0;
};
