#include "FrameworkStatus.h"
#include "JtagLinkAccess.h"
#include "PlatformCallbacks.h"
#include "ProbeMessageType.h"
#include "ScopedSeam.h"
#include "ServerCaps.h"
#include "ServerInfoRecord.h"
#include "SimHostRegisters.h"
#include "SimulatedProbeLink.h"
#include "StatusCodes.h"
#include "TransactionLogFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace
{
constexpr uint32_t HOST = 0xFFFFFFFF;

CRioHal& Hal()
{
    return SimulatedProbeLink::Hal();
}

// An open adapter with one device that fails every access.
class CFakeJtag : public CJtagLinkAccess
{
public:
    void Close() override {}
    bool IsOpen() const override { return true; }
    int32_t DeviceCount() const override { return 1; }
    bool Read(int32_t, uint32_t, uint32_t&) override { return false; }
    bool Write(int32_t, uint32_t, uint32_t) override { return false; }
};
} // namespace

TEST(RioHal, TransactionLogLinesAreExact)
{
    SimulatedProbeLink probe;
    ASSERT_TRUE(probe.Start(ProbeLink::Tcp));
    ServerInfoRecord info;
    uint32_t mask;
    ASSERT_EQ(Hal().GetServerInfo(info, mask), 0);
    probe.Probe().HostRegisters().SetRegister(0x8, 0x0001006A);
    probe.Probe().HostRegisters().SetRegister(0xC, 0x100);
    probe.Probe().Memory().Write(0x10, std::vector<uint8_t>{0x7F, 0x80}.data(), 2);
    CLogFile log(probe.Folder());
    const uint32_t words[2] = {0x11223344, 0xA};
    const uint16_t halves[1] = {0xBEEF};
    const uint8_t bytes[3] = {0x00, 0x9A, 0x05};
    uint32_t wordsIn[2];
    uint8_t bytesIn[3];
    struct Case
    {
        const char* name;
        std::function<int32_t()> call;
        const char* line;
    };
    const Case cases[] = {
        {"host read", [&] { return Hal().MaintRead(0, HOST, 0, 8, wordsIn, 2, 4, 2); },
         "Maint_read ffffffff 2 0 8 8 # 1006a 100 Succeeded\n"},
        {"16-bit write", [&] { return Hal().MaintWrite16(0, HOST, 0, 0x40, halves, 1, 2, 1); },
         "Maint_write ffffffff 1 0 40 2 beef # Succeeded\n"},
        {"failed read", [&] { return Hal().MaintRead8(0, 0x12, 3, 0x10, bytesIn, 3, 1, 0); },
         "Maint_read 12 0 3 10 3 # Failed -305\n"},
        {"NWRITE_R", [&] { return Hal().DataWrite(0, 0x21, 1, 0x80, 2, 1, bytes, 3); },
         "Nwrite_R 21 1 100000080 3 0 9a 5 # Succeeded\n"},
        {"NREAD", [&] { return Hal().DataRead(0, 0x21, 1, 0x80, 0, 1, bytesIn, 2); },
         "Nread 21 0 1 100000080 2 # 0 9a Succeeded\n"},
        {"66-bit NREAD", [&] { return Hal().DataRead66(0x21, 2, 3, 1, 0x80, bytesIn, 2); },
         "Nread 21 0 2 30000000100000080 2 # Failed -11\n"},
        {"66-bit SWRITE", [&] { return Hal().DataWrite66(0, 0x21, 2, 3, 1, 0x80, bytes, 2); },
         "Swrite 21 2 30000000100000080 2 0 9a # Failed -11\n"},
        {"message", [&] { return Hal().MessageSend(0, 0x21, 0, false, 1, bytes, 2, 2); },
         "Message 21 1 2 2 0 9a # Succeeded\n"},
        {"doorbell", [&] { return Hal().DoorbellSend(0, 0x21, 0, 0xBEEF); },
         "Doorbell 21 beef # Succeeded\n"},
        {"memory read, bytes signed", [&] { return Hal().MemoryRead(0, 0x10, 2, 1, bytesIn); },
         "MemRead 000000010 2 1 # 7f ffffff80 Succeeded\n"},
        {"memory write", [&] { return Hal().MemoryWrite(0, 0x20, 1, 2, bytes); },
         "MemWrite 000000020 1 2 0 ffffff9a # Succeeded\n"},
        {"flash write", [&] { return Hal().FlashWrite(0, 0xB003F000, bytes, 2); },
         "FlashWrite HI:00000000 LO:b003f000 Size:2 0 ffffff9a # Succeeded\n"},
        {"flash read", [&] { return Hal().FlashRead(0, 0xB003F000, bytesIn, 1); },
         "FlashRead 0b003f000 1 # 0 Succeeded\n"},
    };
    for (const Case& c : cases)
    {
        c.call();
        EXPECT_EQ(log.Take(), c.line) << c.name;
    }
    Hal().SetConnection(nullptr);
    EXPECT_EQ(Hal().MaintWrite(0, HOST, 0, 0x60, words, 2, 4, 0), TW_ERR_SOCKET_INVALID);
    EXPECT_EQ(log.Take(), "Maint_write ffffffff 0 0 60 8 11223344 a # Failed -11\n");
}

// The initialisation script generator replays a script against the recording target: writes only
// leave their log lines, reads fail, and the probe sees nothing.
TEST(RioHal, RecordingTargetLogsWritesAndRefusesReads)
{
    SimulatedProbeLink probe;
    ASSERT_TRUE(probe.Start(ProbeLink::Tcp));
    CLogFile log(probe.Folder());
    probe.Connection().SetKind(CONN_RECORDING);
    const uint32_t words[1] = {0x80000000};
    uint32_t word = 0;
    EXPECT_EQ(Hal().MaintWrite(0, 0x5, 1, 0x70, words, 1, 4, 0), 0);
    EXPECT_EQ(Hal().MaintRead(0, 0x5, 1, 0x70, &word, 1, 4, 0), TW_ERR_NULL_SOCKET_READ);
    EXPECT_EQ(log.Take(),
              "Maint_write 5 0 1 70 4 80000000 # Succeeded\nMaint_read 5 0 1 70 4 # Failed -71\n");
    probe.Connection().SetKind(CONN_TCP);
    EXPECT_TRUE(probe.Probe().RequestTypes().empty());
}

// A capability reply that misses its time-out counts as no capabilities; when it does come it is not
// taken for the reply to the next request.
TEST(RioHal, ALateCapabilityReplyDoesNotUpsetTheNextRead)
{
    SimulatedProbeLink probe;
    ASSERT_TRUE(probe.Start(ProbeLink::Tcp));
    probe.Probe().HostRegisters().SetRegister(0x60, 0x00AB0000);
    probe.Probe().Faults().Set(MSG_SERVER_CAPS, {.lateMs = probe.ReplyTimeoutMs() + 50});
    ServerInfoRecord info;
    uint32_t mask = 1;
    ASSERT_EQ(Hal().GetServerInfo(info, mask), 0);
    EXPECT_EQ(mask, 0u);
    probe.Probe().Faults().Set(MSG_MAINT_READ, {.lateMs = probe.ReplyTimeoutMs() / 2});
    uint32_t word = 0;
    EXPECT_EQ(Hal().MaintRead(0, HOST, 0, 0x60, &word, 1, 4, 0), 0);
    EXPECT_EQ(word, 0x00AB0000u);
}

TEST(RioHal, DirectLinksAnswerWithTheirOwnCodes)
{
    SimulatedProbeLink probe;
    CFakeJtag jtag;
    const CScopedSeam<CJtagLinkAccess> installed(SetJtagLinkAccess, &jtag);
    probe.Connection().SetJtagDevice(0);
    ASSERT_TRUE(probe.Connection().Connect(CONN_JTAG, 0));
    Hal().SetConnection(&probe.Connection());
    uint32_t word = 0;
    uint16_t half = 0;
    uint8_t byte = 0;
    EXPECT_EQ(Hal().MaintRead16(0, HOST, 0, 0, &half, 1, 2, 0), TW_ERR_JTAG_UNSUPPORTED);
    EXPECT_EQ(Hal().MaintWrite8(0, HOST, 0, 0, &byte, 1, 1, 0), TW_ERR_JTAG_UNSUPPORTED);
    EXPECT_EQ(Hal().MaintRead(0, HOST, 0, 0, &word, 1, 4, 0), TW_ERR_JTAG_READ);
    EXPECT_EQ(Hal().MaintWrite(0, HOST, 0, 0, &word, 1, 4, 0), TW_ERR_JTAG_WRITE);
    EXPECT_EQ(Hal().MemoryRead(0, 0, 1, 1, &byte), TW_ERR_NULL_SOCKET_READ);
    ServerInfoRecord info;
    uint32_t mask = 1;
    EXPECT_EQ(Hal().GetServerInfo(info, mask), TW_ERR_JTAG_READ);
    Hal().SetConnection(nullptr);
    probe.Connection().Disconnect();
}

TEST(RioHal, ProbeMemoryAndFlashNeedTheServersCapabilities)
{
    struct Case
    {
        uint32_t interfaceVersion;
        uint32_t caps;
        bool memory;
        bool flash;
    };
    const Case cases[] = {
        {0x2007090F, 0x3FF, false, false}, // too old to be asked
        {0x20071020, 0x3FF, true, false},  // flash bits count only after this version
        {0x20071021, 0x3FF, true, true},
        {0x20130405, 0x300, false, true},
    };
    for (const Case& c : cases)
    {
        SimulatedProbeLink probe;
        ProbeSimConfig config;
        config.info.interfaceVersion = c.interfaceVersion;
        config.capabilityMask = c.caps;
        ASSERT_TRUE(probe.Start(ProbeLink::Tcp, config));
        ServerInfoRecord info;
        uint32_t mask;
        ASSERT_EQ(Hal().GetServerInfo(info, mask), 0);
        uint8_t byte = 0;
        const int32_t refused = TW_ERR_SERVER_UNSUPPORTED;
        EXPECT_EQ(Hal().MemoryRead(0, 0, 1, 1, &byte), c.memory ? 0 : refused)
            << std::hex << c.interfaceVersion;
        EXPECT_EQ(Hal().MemoryWrite(0, 0, 1, 1, &byte), c.memory ? 0 : refused)
            << std::hex << c.interfaceVersion;
        EXPECT_EQ(Hal().FlashRead(0, 0, &byte, 1), c.flash ? 0 : refused) << std::hex << c.interfaceVersion;
        EXPECT_EQ(Hal().FlashWrite(0, 0, &byte, 1), c.flash ? 0 : refused) << std::hex << c.interfaceVersion;
    }
}

TEST(RioHal, StatusTranslationBothWays)
{
    struct Case
    {
        int32_t framework;
        int32_t app;
        int32_t backToFramework;
    };
    const Case cases[] = {
        {0, 0, 0},       {-1, -301, -1},   {-4, -304, -4},  {-5, -305, -5},
        {-6, -45, -6},   {-7, -103, -7},   {-8, -107, -8},  {-9, -47, -9},
        {-10, -39, -10}, {-11, -110, -11}, {-12, -46, -12}, {-13, -111, -13},
        {-14, -69, -14}, {-15, -62, -15},  {-16, -16, -16}, {-18, -73, -73}, // -73 has no way back
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FrameworkStatusToAppStatus(c.framework), c.app) << c.framework;
        EXPECT_EQ(AppStatusToFrameworkStatus(c.app), c.backToFramework) << c.app;
    }
    EXPECT_EQ(AppStatusToFrameworkStatus(-310), -5);
    EXPECT_EQ(AppStatusToFrameworkStatus(-105), -5);
    EXPECT_EQ(AppStatusToFrameworkStatus(-500), -500);
}

TEST(RioHal, PlatformCallbacksCheckTheirArgumentsBeforeAnyAccess)
{
    SimulatedProbeLink probe;
    ASSERT_TRUE(probe.Start(ProbeLink::Tcp));
    probe.Probe().HostRegisters().SetRegister(0x60, 0x00AB1234);
    uint32_t word = 0;
    EXPECT_EQ(AppStatusToFrameworkStatus(PlatformMaintRead(nullptr, 0, HOST, 0, 0x60, &word, 1, 4, 4, 0, 3)),
              -10);
    EXPECT_EQ(AppStatusToFrameworkStatus(PlatformMaintWrite(nullptr, 0, HOST, 0, 0x60, &word, 1, 3, 4, 0, 0)),
              -10);
    EXPECT_TRUE(probe.Probe().RequestTypes().empty());

    Hal().SetUseLongDestIDs(true);
    EXPECT_EQ(PlatformMaintRead(nullptr, 0, HOST, 0, 0x60, &word, 1, 4, 4, 2, 0), 0);
    EXPECT_TRUE(Hal().GetUseLongDestIDs()); // a flag of 2 leaves it
    EXPECT_EQ(word, 0x00AB1234u);
    uint16_t half = 0;
    EXPECT_EQ(PlatformMaintRead(nullptr, 0, HOST, 0, 0x62, reinterpret_cast<uint32_t*>(&half), 1, 2, 2, 0, 0),
              0);
    EXPECT_FALSE(Hal().GetUseLongDestIDs());
    EXPECT_EQ(half, 0x1234);

    probe.Probe().Traffic().SetErrors({{0x21, "Port 1 lost sync"}});
    char text[16];
    EXPECT_EQ(PlatformGetRioErrorText(nullptr, text, sizeof text), 0);
    EXPECT_STREQ(text, "The following R");
}
