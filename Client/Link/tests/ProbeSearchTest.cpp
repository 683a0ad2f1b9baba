#include "ProbeSearch.h"
#include "ConnectDialogKind.h"
#include "ConnectEthernetLogic.h"
#include "FabricMaintTarget.h"
#include "FabricParser.h"
#include "IdentifyReply.h"
#include "LoopbackSocket.h"
#include "ManualClock.h"
#include "ScriptedPrompt.h"
#include "SimFabric.h"
#include "SimProbe.h"
#include "SimSearchResponder.h"
#include "TargetList.h"
#include "TempSettings.h"

#include "TargetColumns.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{
// An answer written byte by byte from the record's layout: header type 10, body length 136; device ID
// at 4, vendor ID at 6, small ID at 8, large ID at 10, its present flag at 12, status at 24.
std::string HandWrittenAnswer(uint8_t status, uint8_t deviceLow = 0x34)
{
    std::string bytes(144, '\0');
    const std::string header = {0, 0, 0, 0x0A, 0, 0, 0, static_cast<char>(0x88)};
    bytes.replace(0, 8, header);
    const std::string record = {
        0x12, static_cast<char>(deviceLow), 0x00, 0x38, 0x00, 0x05, 0x01, 0x05, 0, 0, 0, 1};
    bytes.replace(8 + 4, record.size(), record);
    bytes[8 + 24] = static_cast<char>(status);
    return bytes;
}

// The search of the connection dialog, sent to 127.0.0.1 on free ports with time on a manual clock.
class ProbeSearchTest : public ::testing::Test
{
protected:
    ProbeSearchTest()
    {
        m_settings.broadcastAddress = kLoopback;
        m_settings.searchReplyPort = FreeLoopbackUdpPort();
        m_settings.searchPort = FreeLoopbackUdpPort();
    }

    // The simulated probe answering the search.
    void StartProbe(ProbeSimConfig config)
    {
        config.searchPort = 0;
        config.searchReplyPort = m_settings.searchReplyPort;
        m_probe = std::make_unique<CSimProbe>(config);
        m_responder = std::make_unique<CSimSearchResponder>(*m_probe);
        std::string error;
        ASSERT_TRUE(m_responder->Start(error)) << error;
        m_settings.searchPort = m_responder->Port();
    }

    // Steps until the list has rows rows, waiting at most a few seconds of real time.
    bool StepUntilRows(size_t rows)
    {
        for (int i = 0; i < 100 && m_list.Rows().size() < rows; ++i)
            if (!m_search.Step(50))
                return false;
        return m_list.Rows().size() == rows;
    }

    // Sends each datagram to the reply port and steps until all have been taken.
    void Deliver(const std::vector<std::string>& datagrams)
    {
        const size_t wanted = m_search.Datagrams() + datagrams.size();
        for (const std::string& datagram : datagrams)
            ASSERT_TRUE(m_peer.SendTo(m_settings.searchReplyPort, datagram));
        for (int i = 0; i < 100 && m_search.Datagrams() < wanted && m_search.IsRunning(); ++i)
            m_search.Step(50);
    }

    CTempSettings m_temp;
    CScriptedPrompt m_prompt;
    CManualClock m_clock{1000};
    ProbeLinkSettings m_settings;
    CTargetList m_list;
    CProbeSearch m_search{m_list};
    std::unique_ptr<CSimProbe> m_probe;
    std::unique_ptr<CSimSearchResponder> m_responder;
    CLoopbackSocket m_peer{SOCK_DGRAM};
};

TEST_F(ProbeSearchTest, FindsTheSimulatedProbeWithItsColumnsAndEndsAfterTheReplyWait)
{
    ProbeSimConfig config;
    config.info.deviceId = 0x1234;
    config.info.vendorId = 0x0038;
    config.info.smallDestId = 5;
    config.info.largeDestId = 261;
    config.info.largeDestIdPresent = 1;
    config.searchStatus = 4;
    StartProbe(config);
    ASSERT_TRUE(m_search.Start(m_settings));
    ASSERT_TRUE(StepUntilRows(1));
    EXPECT_EQ(ColumnsOf(m_list.Rows()[0]),
              (Columns{"127.0.0.1", "1234h", "0038h", "5", "261", "UDP", "Ready"}));
    m_clock.Advance(2999);
    EXPECT_TRUE(m_search.Step(0));
    m_clock.Advance(1);
    EXPECT_FALSE(m_search.Step(0));
    EXPECT_TRUE(m_prompt.Texts().empty());
}

TEST_F(ProbeSearchTest, AProbeReadyForUdpIsConnectedWithDialogKindTwo)
{
    ProbeSimConfig config;
    config.searchStatus = 4;
    StartProbe(config);
    CConnectEthernetLogic page;
    CProbeSearch search(page.Targets());
    ASSERT_TRUE(search.Start(m_settings));
    for (int i = 0; i < 100 && page.Targets().Rows().empty(); ++i)
        search.Step(50);
    ASSERT_EQ(page.Targets().Rows().size(), 1u);
    page.Choose(0);
    int32_t kind = 0;
    uint32_t parameter = 0;
    ASSERT_TRUE(page.Accept(kind, parameter));
    EXPECT_EQ(kind, CONNECT_ETHERNET_UDP);
    EXPECT_EQ(parameter, kLoopback);
}

TEST_F(ProbeSearchTest, ASecondSearchStartsFromAnEmptyList)
{
    StartProbe({});
    ASSERT_TRUE(m_search.Start(m_settings));
    ASSERT_TRUE(StepUntilRows(1));
    m_responder->Stop();
    ASSERT_TRUE(m_search.Start(m_settings));
    EXPECT_TRUE(m_list.Rows().empty());
    m_clock.Advance(3000);
    EXPECT_FALSE(m_search.Step(0));
    EXPECT_TRUE(m_list.Rows().empty());
}

TEST_F(ProbeSearchTest, TheAnswerNamesTheHostOfALoadedFabric)
{
    auto fabric = std::make_shared<CSimFabric>();
    std::string error;
    ASSERT_TRUE(CFabricParser::Parse("pe host device=0x4321 vendor=0x0038 ports=1 host reg.60=0x00010001\n"
                                     "pe ep device=0x0001 vendor=0x006A ports=1\n"
                                     "link host:0 ep:0\n",
                                     *fabric, error))
        << error;
    ProbeSimConfig config;
    config.info.deviceId = 0x1111;
    CSimProbe probe(config);
    probe.SetTarget(std::make_shared<CFabricMaintTarget>(fabric));
    const std::vector<uint8_t> answer = CSimSearchResponder::Answer(probe, {0, 0, 0, 9, 0, 0, 0, 0});
    ASSERT_EQ(IdentifyReply::Validate(answer), IdentifyReply::Check::OK);
    TargetRow row;
    row.Fill(IdentifyReply::DecodeRecord(answer), IdentifyReply::DecodeStatus(answer));
    EXPECT_EQ(row.ColumnText(TARGET_COLUMN_DEVICE_ID), "4321h");
    EXPECT_EQ(row.ColumnText(TARGET_COLUMN_SMALL_DEST_ID), "1");
    // Not an identification request: no answer.
    EXPECT_TRUE(CSimSearchResponder::Answer(probe, {0, 0, 0, 9, 0, 0, 0, 4}).empty());
    EXPECT_TRUE(CSimSearchResponder::Answer(probe, {0, 0, 0, 3, 0, 0, 0, 0}).empty());
}

TEST_F(ProbeSearchTest, DatagramsThatAreNotAnswersAreSkippedAndTheSearchGoesOn)
{
    ASSERT_TRUE(m_search.Start(m_settings));
    std::string wrongType = HandWrittenAnswer(1);
    wrongType[3] = 0x09;
    std::string wrongLength = HandWrittenAnswer(1);
    wrongLength[7] = static_cast<char>(0x87);
    const std::vector<std::string> bad = {
        HandWrittenAnswer(1).substr(0, 143), // one byte short
        HandWrittenAnswer(1) + "x",          // one byte over
        std::string(65000, '\xFF'),          // far over the buffer
        "",                                  // empty
        wrongType,
        wrongLength,
        "%s%s%s%n" + std::string(136, '%'), // text that a format would act on
    };
    Deliver(bad);
    EXPECT_EQ(m_search.IgnoredDatagrams(), bad.size());
    EXPECT_TRUE(m_list.Rows().empty());
    EXPECT_TRUE(m_search.IsRunning());
    Deliver({HandWrittenAnswer(1)});
    ASSERT_EQ(m_list.Rows().size(), 1u);
    EXPECT_EQ(ColumnsOf(m_list.Rows()[0]),
              (Columns{"127.0.0.1", "1234h", "0038h", "5", "261", "TCP", "Ready"}));
    EXPECT_TRUE(m_prompt.Texts().empty());
}

TEST_F(ProbeSearchTest, TwoAnswersFromOneAddressFillOneRow)
{
    ASSERT_TRUE(m_search.Start(m_settings));
    Deliver({HandWrittenAnswer(1), HandWrittenAnswer(2, 0x56)});
    ASSERT_EQ(m_list.Rows().size(), 1u);
    EXPECT_EQ(ColumnsOf(m_list.Rows()[0]), (Columns{"127.0.0.1", "1256h", "0038h", "5", "261", "", "Busy"}));
}

TEST_F(ProbeSearchTest, TheStatusByteGivesTheStatusAndProtocolColumns)
{
    struct Case
    {
        uint8_t status;
        const char* statusText;
        const char* protocol;
    };
    const Case cases[] = {{1, "Ready", "TCP"},  {4, "Ready", "UDP"}, {2, "Busy", ""},
                          {3, "Not Avail", ""}, {0, "Unknown", "?"}, {200, "Unknown", "?"}};
    for (const Case& c : cases)
    {
        const std::string bytes = HandWrittenAnswer(c.status);
        const std::vector<uint8_t> datagram(bytes.begin(), bytes.end());
        ASSERT_EQ(IdentifyReply::Validate(datagram), IdentifyReply::Check::OK);
        TargetRow row;
        row.Fill(IdentifyReply::DecodeRecord(datagram), IdentifyReply::DecodeStatus(datagram));
        EXPECT_EQ(row.status, c.statusText) << int{c.status};
        EXPECT_EQ(row.protocol, c.protocol) << int{c.status};
    }
}

TEST_F(ProbeSearchTest, ALargeIdNotMarkedPresentShowsX)
{
    std::string bytes = HandWrittenAnswer(1);
    bytes[8 + 15] = 0;
    const std::vector<uint8_t> datagram(bytes.begin(), bytes.end());
    TargetRow row;
    row.Fill(IdentifyReply::DecodeRecord(datagram), IdentifyReply::DecodeStatus(datagram));
    EXPECT_EQ(row.ColumnText(TARGET_COLUMN_LARGE_DEST_ID), "X");
}

TEST_F(ProbeSearchTest, TheRequestIsABareTypeNineHeader)
{
    const auto request = IdentifyReply::EncodeRequest();
    EXPECT_EQ(std::vector<uint8_t>(request.begin(), request.end()),
              (std::vector<uint8_t>{0, 0, 0, 9, 0, 0, 0, 0}));
}

TEST_F(ProbeSearchTest, TheReplyWaitRestartsOnlyWithAnAnswer)
{
    ASSERT_TRUE(m_search.Start(m_settings));
    m_clock.Advance(2000);
    Deliver({std::string(20, 'x')});
    m_clock.Advance(999);
    EXPECT_TRUE(m_search.Step(0));
    m_clock.Advance(1);
    EXPECT_FALSE(m_search.Step(0));
}

TEST_F(ProbeSearchTest, AnswersThatKeepComingEndAtTheTotalBound)
{
    ASSERT_TRUE(m_search.Start(m_settings));
    int rounds = 0;
    while (m_search.IsRunning() && rounds < 40)
    {
        m_clock.Advance(2000);
        Deliver({HandWrittenAnswer(1)});
        ++rounds;
    }
    EXPECT_FALSE(m_search.IsRunning());
    EXPECT_EQ(rounds, 15); // 30 s of answers two seconds apart
}

TEST_F(ProbeSearchTest, AFloodEndsAtTheDatagramBound)
{
    CProbeSearch search(m_list, {.replyWaitMs = 3000, .totalMs = 30000, .maxDatagrams = 5});
    ASSERT_TRUE(search.Start(m_settings));
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(m_peer.SendTo(m_settings.searchReplyPort, HandWrittenAnswer(1)));
    for (int i = 0; i < 100 && search.Step(50); ++i)
    {
    }
    EXPECT_FALSE(search.IsRunning());
    EXPECT_EQ(m_list.Rows().size(), 1u);
}

TEST_F(ProbeSearchTest, ARunWithNobodyAnsweringEndsAfterTheReplyWait)
{
    SetClock(nullptr);
    CProbeSearch search(m_list, {.replyWaitMs = 100, .totalMs = 1000, .maxDatagrams = 10});
    search.Run(m_settings);
    EXPECT_FALSE(search.IsRunning());
    EXPECT_TRUE(m_list.Rows().empty());
    SetClock(&m_clock);
}
} // namespace
