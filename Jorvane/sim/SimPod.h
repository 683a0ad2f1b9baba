#pragma once

#include "../FtdiDriver.h"
#include "SimDevice.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One shift as the adapter performed it.
struct SimScan
{
    bool instruction = false;
    uint32_t bitCount = 0;
    bool endsInPause = false;
};

struct SimGpioEvent
{
    uint32_t bank = 0;
    uint8_t levels = 0;
    uint8_t outputs = 0;
};

// One simulated USB JTAG pod: its USB identity, eight GPIO pins (pin 0 wired, active low, to TRST
// of every TAP), the scan chain behind channel A (entry 0 nearest TDO) and fault knobs.
class CSimPod
{
public:
    static constexpr uint32_t PINS = 8;

    // An FT2232H with FTDI's IDs and this product string.
    CSimPod(std::string product, uint32_t location);

    // One TCK through the whole chain; answers TDO.
    bool Clock(bool tms, bool tdi);
    void SetBank(uint32_t bank, uint8_t levels, uint8_t outputs);
    uint8_t ReadBank(uint32_t bank) const;

    UsbDeviceInfo usb;
    std::vector<CSimDevice> devices;

    // Fault knobs: the open, the GPIO set-up and the master initialisation fail; the shift after
    // shiftsBeforeFailure more shifts fails (-1: none).
    bool failOpen = false;
    bool failGpio = false;
    bool failInit = false;
    int32_t shiftsBeforeFailure = -1;
    // What a pin set as input reads.
    std::array<uint8_t, PINS> externalLevels = {};

    // What happened.
    std::vector<SimGpioEvent> gpioHistory;
    std::array<uint8_t, PINS> levels = {};
    std::array<uint8_t, PINS> outputs = {};
    uint32_t opens = 0;
    uint32_t opensByDescription = 0;
    std::vector<uint32_t> clockRuns; // the length of every run of free clocks
    std::vector<SimScan> scans;
    uint32_t divisor = 0;
    bool fastBase = false;
    uint32_t tckCount = 0;

private:
    bool TrstAsserted() const { return outputs[0] != 0 && levels[0] == 0; }
};
