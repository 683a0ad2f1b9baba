#pragma once

#include "AdapterRecord.h"
#include "FtdiDriver.h"

#include <cstdint>
#include <vector>

class CDiagnostics;

// Finds the supported pods, opens one, keeps its GPIO banks and performs the scans the chain
// model asks for. Failures come back as the layer's small codes, with their texts printed.
class CAdapterLayer
{
public:
    static constexpr uint32_t CAPACITY = 5;
    static constexpr uint32_t POD_ROWS = 6;
    static constexpr uint32_t RESET_PIN = 0;
    static constexpr uint8_t RESET_IDLE_LEVEL = 1;
    static constexpr uint16_t FT2232H_BCD = 0x0700;

    static const char* PodDescription(uint32_t row);

    explicit CAdapterLayer(const CDiagnostics& diagnostics) : m_diagnostics(diagnostics) {}

    // Channel-A descriptions of FT2232H chips that match a pod row, at most CAPACITY of them.
    std::vector<AdapterRecord> Enumerate(IFtdiDriver& driver) const;
    // 0 open, 3 open failed, 6 GPIO set-up failed, 4 initialisation failed.
    int32_t Open(AdapterRecord& record, uint32_t divisor, bool fastBase) const;
    void Close(AdapterRecord& record) const;
    // Pulses the reset pin and brings the TAP through Test-Logic-Reset again; 0, or 4 on failure.
    int32_t ResetTap(AdapterRecord& record, uint32_t divisor, bool fastBase) const;
    bool Shift(AdapterRecord& record, ScanPath path, uint32_t bitCount, const uint8_t* out, uint8_t* in,
               TapEndState end) const;
    // 0, or 4 on failure.
    int32_t Clocks(AdapterRecord& record, uint32_t count) const;
    bool SetGpio(AdapterRecord& record, uint32_t pin, uint8_t level) const;
    // The pin's level, or -1.
    int32_t GetGpio(AdapterRecord& record, uint32_t pin) const;
    void PrintError(int32_t code, const std::string& lastError) const;

private:
    bool SendBank(AdapterRecord& record, uint32_t bank) const;
    bool SendBothBanks(AdapterRecord& record) const;
    void ApplyInitialGpio(AdapterRecord& record) const;

    const CDiagnostics& m_diagnostics;
};
