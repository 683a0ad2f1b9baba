#pragma once

#include <cstdint>
#include <string>

enum class ScanPath : uint8_t
{
    Instruction,
    Data,
};

// Where the TAP stops after a shift: Run-Test/Idle, or Pause so that the next shift of the same
// register continues without a new Capture.
enum class TapEndState : uint8_t
{
    RunTestIdle,
    Pause,
};

// Each bank carries four GPIO pins: bank 0 pins 0-3, bank 1 pins 4-7.
constexpr uint32_t GPIO_BANKS = 2;
constexpr uint32_t GPIO_PINS_PER_BANK = 4;

// Channel A of one opened FT2232H, driven as a JTAG master. Every call answers false on failure and
// leaves a text for LastError.
class IJtagPort
{
public:
    virtual ~IJtagPort() = default;

    // Levels and directions (1 = output) of the bank's four pins, bit 0 for its first pin.
    virtual bool SetBank(uint32_t bank, uint8_t levels, uint8_t outputs) = 0;
    virtual bool GetBank(uint32_t bank, uint8_t& levels) = 0;
    // Sets TCK to base / (2 * (1 + divisor)), the base 60 MHz when fastBase is set and 12 MHz
    // otherwise, then takes the TAP through Test-Logic-Reset to Run-Test/Idle.
    virtual bool InitMaster(uint32_t divisor, bool fastBase) = 0;
    // Shifts bitCount bits from out (bit 0 of byte 0 first) and stores what TDO gave into in.
    virtual bool Shift(ScanPath path, uint32_t bitCount, const uint8_t* out, uint8_t* in,
                       TapEndState end) = 0;
    // TCK pulses in Run-Test/Idle.
    virtual bool Clocks(uint32_t count) = 0;
    virtual std::string LastError() const = 0;
};
