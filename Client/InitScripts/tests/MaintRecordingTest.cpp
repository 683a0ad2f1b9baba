// The recording target: writes kept as asked, reads answered from what is known, and the link as it
// was afterwards.
#include "MaintRecording.h"
#include "ConnectionKind.h"
#include "PEPrimitive.h"
#include "ProbeConnection.h"
#include "RioHal.h"
#include "StatusCodes.h"

#include <gtest/gtest.h>

TEST(MaintRecording, KeepsWritesAsAskedAndAnswersReadsFromWhatIsKnown)
{
    CRioHal& hal = *CRioHal::GetInstance();
    CProbeConnection link; // a link of the program's, not connected
    hal.SetConnection(&link);
    CPEPrimitive pe;
    pe.RegisterValues.AddOffsetValue(0x100, 0xAABBCCDD, false);
    {
        CMaintRecording recording(hal, &pe);
        EXPECT_EQ(link.GetKind(), CONN_RECORDING);
        const uint32_t words[3] = {1, 2, 3};
        ASSERT_EQ(hal.MaintWrite(0, 0xFF, 0, 0x11074, words, 3, 0, 2), 0); // one register three times
        ASSERT_EQ(hal.MaintWrite(0, 0xFF, 0, 0x70, words, 2, 4, 2), 0);
        uint32_t read[2] = {0, 0};
        ASSERT_EQ(hal.MaintRead(0, 0xFF, 0, 0x70, read, 2, 4, 2), 0); // written by the recording
        EXPECT_EQ(read[0], 1u);
        EXPECT_EQ(read[1], 2u);
        ASSERT_EQ(hal.MaintRead(0, 0xFF, 0, 0x100, read, 1, 4, 2), 0); // uploaded into the map
        EXPECT_EQ(read[0], 0xAABBCCDDu);
        EXPECT_EQ(hal.MaintRead(0, 0xFF, 0, 0x200, read, 1, 4, 2), TW_ERR_NULL_SOCKET_READ);
        EXPECT_EQ(recording.UnansweredRead(), 0x200u);
        ASSERT_EQ(recording.Writes().size(), 2u);
        const CMaintRecording::Write& first = recording.Writes()[0];
        EXPECT_EQ(std::make_tuple(first.offset, first.size, first.stride, first.values),
                  std::make_tuple(0x11074u, 4u, 0u, std::vector<uint32_t>{1, 2, 3}));
    }
    EXPECT_EQ(link.GetKind(), CONN_TCP);
    EXPECT_EQ(hal.GetConnection(), &link);
    // Without a link the recording brings its own and takes it away again.
    hal.SetConnection(nullptr);
    {
        CMaintRecording recording(hal, nullptr);
        const uint32_t word = 5;
        EXPECT_EQ(hal.MaintWrite(0, 0xFF, 0, 0x60, &word, 1, 4, 2), 0);
        EXPECT_EQ(recording.Writes().size(), 1u);
    }
    EXPECT_EQ(hal.GetConnection(), nullptr);
    const uint32_t word = 5;
    EXPECT_NE(hal.MaintWrite(0, 0xFF, 0, 0x60, &word, 1, 4, 2), 0);
}
