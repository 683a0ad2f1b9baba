// MPSSE command bytes for the common operations, worked out by hand from FTDI's command set.
#include "MpsseEncoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

TEST(MpsseEncoder, ADataShiftFromIdleEndsInIdle)
{
    CMpsseEncoder encoder;
    const uint8_t out[] = {0xAB, 0x0C};
    EXPECT_EQ(encoder.Shift(ScanPath::Data, false, 12, out, TapEndState::RunTestIdle), 3u);
    const Bytes expected = {0x4B, 0x02, 0x01,       // TMS 1,0,0: Select-DR, Capture-DR, Shift-DR
                            0x39, 0x00, 0x00, 0xAB, // one whole byte
                            0x3B, 0x02, 0x0C,       // three more bits
                            0x6B, 0x00, 0x81,       // the last bit (1) with TMS 1 to Exit1
                            0x4B, 0x01, 0x01};      // Update, Run-Test/Idle
    EXPECT_EQ(encoder.Bytes(), expected);
}

TEST(MpsseEncoder, AnInstructionShiftCanPauseAndContinueWithoutCapture)
{
    CMpsseEncoder encoder;
    const uint8_t out[] = {0x00};
    EXPECT_EQ(encoder.Shift(ScanPath::Instruction, false, 1, out, TapEndState::Pause), 1u);
    EXPECT_EQ(encoder.Shift(ScanPath::Instruction, true, 8, out, TapEndState::RunTestIdle), 2u);
    const Bytes expected = {0x4B, 0x03, 0x03,                   // TMS 1,1,0,0 to Shift-IR
                            0x6B, 0x00, 0x01, 0x4B, 0x00, 0x00, // last bit, then Pause-IR
                            0x4B, 0x01, 0x01,                   // Exit2, Shift-IR
                            0x3B, 0x06, 0x00,                   // seven bits
                            0x6B, 0x00, 0x01, 0x4B, 0x01, 0x01};
    EXPECT_EQ(encoder.Bytes(), expected);
}

TEST(MpsseEncoder, RepliesAreRealignedBitForBit)
{
    // One whole byte, three bits in the top of their byte, the last bit in bit 7.
    const uint8_t reply[] = {0xAB, 0xA0, 0x80};
    uint8_t in[2] = {0xFF, 0xFF};
    CMpsseEncoder::UnpackShift(12, reply, in);
    EXPECT_EQ(in[0], 0xAB);
    EXPECT_EQ(in[1], 0x0D);
}

TEST(MpsseEncoder, ClocksSetUpAndGpioBanks)
{
    CMpsseEncoder encoder;
    encoder.ClockSetup(2, false);
    encoder.ResetToIdle();
    encoder.Clocks(33);
    encoder.SetBank(0, 0x1, 0x1);
    encoder.SetBank(1, 0xA, 0xF);
    const Bytes expected = {0x85, 0x8B, 0x97, 0x8D, 0x86, 0x02, 0x00, // 12 MHz base, divisor 2
                            0x4B, 0x05, 0x1F,                         // Test-Logic-Reset, Run-Test/Idle
                            0x8F, 0x03, 0x00, 0x8E, 0x00,             // 32 + 1 clocks
                            0x80, 0x10, 0x1B,                         // pin 0 high, TMS low as left
                            0x82, 0x0A, 0x0F};
    EXPECT_EQ(encoder.Bytes(), expected);
}

} // namespace
