#pragma once

#include <cstdint>
#include <vector>

// The MPSSE command bytes (FTDI AN_108) with which channel B of the pods drives an I2C bus: SCL on
// ADBUS0, SDA out on ADBUS1, SDA in on ADBUS2. Each function appends to a command buffer.
class CMpsseI2cCommands
{
public:
    static constexpr uint8_t kScl = 0x01;
    static constexpr uint8_t kSda = 0x02;
    // How often a pin state is repeated, for the bus's set-up and hold times at standard mode.
    static constexpr int kHold = 4;

    // Clock set-up: 60 MHz base, no adaptive clocking, three-phase data clocking at clockRateHz, no
    // loopback; the bus left idle (both lines high).
    static void Init(std::vector<uint8_t>& out, uint32_t clockRateHz);
    // Start (or repeated start) condition: SDA falls while SCL is high; SCL left low.
    static void Start(std::vector<uint8_t>& out);
    // Stop condition: SDA rises while SCL is high; the bus left idle.
    static void Stop(std::vector<uint8_t>& out);
    // Between transfers without a stop: SCL low, SDA high, ready for a repeated start.
    static void Hold(std::vector<uint8_t>& out);
    // One byte out (SDA driven), then SDA released and the acknowledge bit clocked in; the reply byte's
    // bit 0 is the acknowledge (0 = acknowledged).
    static void WriteByte(std::vector<uint8_t>& out, uint8_t byte);
    // count bytes in, each but the last acknowledged by the master, then the reply sent at once.
    static void ReadBytes(std::vector<uint8_t>& out, uint32_t count);
};
