/*
 * Builds the byte sequences that make an FTDI MPSSE act as an I2C master; nothing is sent here,
 * each function only appends to the caller's buffer. Init comes first, then a transfer is Start,
 * WriteByte for the address and data, ReadBytes for input, and Stop or Hold. Between these steps
 * SCL is left low, so that SDA may change without forming a start or stop condition.
 */
#include "MpsseI2cCommands.h"

namespace
{
constexpr uint8_t kSetLowBits = 0x80;
constexpr uint8_t kClockBytesOutFalling = 0x11;
constexpr uint8_t kClockBitsOutFalling = 0x13;
constexpr uint8_t kClockBytesInRising = 0x20;
constexpr uint8_t kClockBitsInRising = 0x22;
constexpr uint8_t kLoopbackOff = 0x85;
constexpr uint8_t kSetDivisor = 0x86;
constexpr uint8_t kSendImmediate = 0x87;
constexpr uint8_t kDivideBy5Off = 0x8A;
constexpr uint8_t kThreePhaseOn = 0x8C;
constexpr uint8_t kAdaptiveOff = 0x97;

constexpr uint8_t kDriveBoth = CMpsseI2cCommands::kScl | CMpsseI2cCommands::kSda;
constexpr uint8_t kDriveScl = CMpsseI2cCommands::kScl;
constexpr uint32_t kBaseHz = 60000000;

void Pins(std::vector<uint8_t>& out, uint8_t levels, uint8_t directions, int repeats)
{
    // Each repeat sets the same pins again; the only effect is the time it takes.
    for (int i = 0; i < repeats; ++i)
        out.insert(out.end(), {kSetLowBits, levels, directions});
}
} // namespace

void CMpsseI2cCommands::Init(std::vector<uint8_t>& out, uint32_t clockRateHz)
{
    // Three-phase clocking takes a third longer: f = 60 MHz / ((1 + divisor) * 3).
    const uint32_t divisor = clockRateHz == 0 ? 0xFFFF : kBaseHz / (clockRateHz * 3) - 1;
    // The divisor goes out low byte first. For 100000 Hz it is 60000000 / 300000 - 1 = 199, sent
    // as C7h 00h; a rate of 0 selects the largest divisor, the slowest clock.
    out.insert(out.end(), {kDivideBy5Off, kAdaptiveOff, kThreePhaseOn, kLoopbackOff, kSetDivisor,
                           static_cast<uint8_t>(divisor), static_cast<uint8_t>(divisor >> 8)});
    Pins(out, kScl | kSda, kDriveBoth, kHold);
}

void CMpsseI2cCommands::Start(std::vector<uint8_t>& out)
{
    Pins(out, kScl | kSda, kDriveBoth, kHold);
    Pins(out, kScl, kDriveBoth, kHold);
    Pins(out, 0, kDriveBoth, kHold);
}

void CMpsseI2cCommands::Stop(std::vector<uint8_t>& out)
{
    // SDA is pulled low while SCL is still low; falling after SCL has risen, it would be a start
    // condition.
    Pins(out, 0, kDriveBoth, kHold);
    Pins(out, kScl, kDriveBoth, kHold);
    Pins(out, kScl | kSda, kDriveBoth, kHold);
}

void CMpsseI2cCommands::Hold(std::vector<uint8_t>& out)
{
    Pins(out, kSda, kDriveBoth, kHold);
}

void CMpsseI2cCommands::WriteByte(std::vector<uint8_t>& out, uint8_t byte)
{
    // SDA driven again after the last acknowledge released it.
    Pins(out, 0, kDriveBoth, 1);
    // MPSSE lengths are sent as count minus one, so 0, 0 means one byte, and the single 0 of the
    // bit commands one bit.
    out.insert(out.end(), {kClockBytesOutFalling, 0, 0, byte});
    // SDA is left out of the driven pins so that the device can pull it low to acknowledge.
    Pins(out, 0, kDriveScl, 1);
    out.insert(out.end(), {kClockBitsInRising, 0, kSendImmediate});
}

void CMpsseI2cCommands::ReadBytes(std::vector<uint8_t>& out, uint32_t count)
{
    // For a count of 3 the acknowledge bits are 00h, 00h, 80h: the last one tells the device to
    // stop sending and let go of SDA.
    for (uint32_t i = 0; i < count; ++i)
    {
        Pins(out, 0, kDriveScl, 1);
        out.insert(out.end(), {kClockBytesInRising, 0, 0});
        Pins(out, 0, kDriveBoth, 1);
        // Acknowledge (SDA low) every byte but the last, which is not acknowledged (SDA high).
        out.insert(out.end(), {kClockBitsOutFalling, 0, static_cast<uint8_t>(i + 1 < count ? 0x00 : 0x80)});
    }
    out.push_back(kSendImmediate);
}
