#include "MpsseI2cCommands.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;
using C = CMpsseI2cCommands;

// The pin-state command 80h (value, direction) repeated for the hold time.
Bytes Held(uint8_t levels, uint8_t directions, int times = C::kHold)
{
    Bytes out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), {0x80, levels, directions});
    return out;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Opcodes typed from FTDI AN_108: 8Ah divide-by-5 off, 97h adaptive off, 8Ch three-phase on, 85h
// loopback off, 86h divisor, 11h bytes out on -ve edge, 22h bits in on +ve edge, 20h bytes in on +ve
// edge, 13h bits out on -ve edge, 87h send immediate. SCL is ADBUS0, SDA out ADBUS1.
TEST(MpsseI2cCommands, TheBusIsDrivenWithTheDocumentedOpcodes)
{
    Bytes init;
    C::Init(init, 100000);
    // 60 MHz / ((1 + 199) * 3) = 100 kHz.
    EXPECT_EQ(init, Join({{0x8A, 0x97, 0x8C, 0x85, 0x86, 199, 0}, Held(0x03, 0x03)}));
    Bytes start;
    C::Start(start);
    EXPECT_EQ(start, Join({Held(0x03, 0x03), Held(0x01, 0x03), Held(0x00, 0x03)}));
    Bytes stop;
    C::Stop(stop);
    EXPECT_EQ(stop, Join({Held(0x00, 0x03), Held(0x01, 0x03), Held(0x03, 0x03)}));
    Bytes write;
    C::WriteByte(write, 0xA5);
    EXPECT_EQ(write, Join({Held(0x00, 0x03, 1), {0x11, 0, 0, 0xA5}, Held(0x00, 0x01, 1), {0x22, 0, 0x87}}));
    Bytes read;
    C::ReadBytes(read, 2);
    EXPECT_EQ(read, Join({Held(0x00, 0x01, 1),
                          {0x20, 0, 0},
                          Held(0x00, 0x03, 1),
                          {0x13, 0, 0x00},
                          Held(0x00, 0x01, 1),
                          {0x20, 0, 0},
                          Held(0x00, 0x03, 1),
                          {0x13, 0, 0x80},
                          {0x87}}));
}
} // namespace
