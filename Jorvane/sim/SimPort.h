#pragma once

#include "../JtagPort.h"
#include "SimPod.h"

#include <memory>

// Channel A of a simulated pod: every operation becomes TMS and TDI on the pod's TCK, as the MPSSE
// commands of a real pod would.
class CSimPort : public IJtagPort
{
public:
    explicit CSimPort(std::shared_ptr<CSimPod> pod) : m_pod(std::move(pod)) {}

    bool SetBank(uint32_t bank, uint8_t levels, uint8_t outputs) override;
    bool GetBank(uint32_t bank, uint8_t& levels) override;
    bool InitMaster(uint32_t divisor, bool fastBase) override;
    bool Shift(ScanPath path, uint32_t bitCount, const uint8_t* out, uint8_t* in, TapEndState end) override;
    bool Clocks(uint32_t count) override;
    std::string LastError() const override { return m_error; }

private:
    void Tms(const char* sequence);

    std::shared_ptr<CSimPod> m_pod;
    std::string m_error;
    bool m_inPause = false;
    ScanPath m_pausePath = ScanPath::Data;
};
