#include "FrameHeader.h"
#include "ManualClock.h"
#include "ProbeConnection.h"
#include "ProbeProtocol.h"
#include "RS232CommsMsg.h"
#include "RS232CommsParser.h"
#include "RS232CommsParserListener.h"
#include "RS232CommsPort.h"
#include "ScriptedPrompt.h"
#include "ServerInfoRecord.h"
#include "StatusCodes.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Stands in for the serial library: bytes "arrive" through the link's own parser into a queue.
class CFakeSerialPort : public CRS232CommsPort, public CRS232CommsParserListener
{
public:
    // What is written outlives the port: a link closed by a bad reply deletes it.
    explicit CFakeSerialPort(std::vector<Bytes>& written) : written(written) {}

    bool InitComm(CRS232CommsParser& parser, int32_t comPort) override
    {
        m_parser = &parser;
        parser.SetListener(this);
        return comPort >= 0;
    }
    bool Write(CRS232CommsMsg& message) override
    {
        written.push_back(message.GetData());
        return true;
    }
    std::unique_ptr<CRS232CommsMsg> Read() override
    {
        if (m_queue.empty())
            return nullptr;
        std::unique_ptr<CRS232CommsMsg> front = std::move(m_queue.front());
        m_queue.pop_front();
        return front;
    }
    std::string GetLastErrorText() const override { return "COM port cannot be opened."; }
    void OnMessage(CRS232CommsMsg& message) override { m_queue.push_back(message.Clone()); }

    void Arrive(const Bytes& bytes) { m_parser->Parse(bytes.data(), bytes.size()); }

    std::vector<Bytes>& written;

private:
    CRS232CommsParser* m_parser = nullptr;
    std::deque<std::unique_ptr<CRS232CommsMsg>> m_queue;
};

class SerialLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = SetRS232CommsFactory(
            [this]
            {
                auto port = std::make_unique<CFakeSerialPort>(m_written);
                m_port = port.get();
                return port;
            });
    }
    void TearDown() override { SetRS232CommsFactory(m_previous); }

    bool Open(int32_t comPort)
    {
        m_connection.SetSerialParams(comPort);
        return m_connection.Connect(CONN_RS232, 0);
    }

    CScriptedPrompt m_prompt;
    CManualClock m_clock;
    std::vector<Bytes> m_written;
    RS232CommsFactory m_previous;
    CFakeSerialPort* m_port = nullptr;
    CProbeConnection m_connection;
};

TEST_F(SerialLink, OneFrameServesTheReadsOfItsPieces)
{
    ASSERT_TRUE(Open(3));
    Bytes body(64);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<uint8_t>(i);
    const Bytes frame = MakeFrame(4, body);
    m_port->Arrive(Bytes(frame.begin(), frame.begin() + 30));
    m_port->Arrive(Bytes(frame.begin() + 30, frame.end()));

    Bytes got;
    for (const uint32_t piece : {8u, 48u, 16u})
    {
        Bytes buffer(piece);
        uint32_t count = piece;
        ASSERT_TRUE(m_connection.Receive(buffer.data(), count, 0, 0)) << piece;
        EXPECT_EQ(count, piece);
        got.insert(got.end(), buffer.begin(), buffer.end());
    }
    EXPECT_EQ(got, frame);
    uint8_t more[8];
    uint32_t count = sizeof more;
    EXPECT_FALSE(m_connection.Receive(more, count, 0, 0)); // the frame is used up
    EXPECT_EQ(m_clock.SleptMs(), 0u);
}

TEST_F(SerialLink, AnEmptyQueueIsPolledEvery50MsWithinTheTimeOut)
{
    ASSERT_TRUE(Open(3));
    struct Case
    {
        int32_t seconds, microseconds;
        uint64_t slept;
    };
    const Case cases[] = {{0, 0, 0}, {0, 49000, 0}, {0, 120000, 100}, {1, 0, 1000}};
    for (const Case& c : cases)
    {
        const uint64_t before = m_clock.SleptMs();
        uint8_t buffer[8];
        uint32_t count = sizeof buffer;
        EXPECT_FALSE(m_connection.Receive(buffer, count, c.seconds, c.microseconds));
        EXPECT_TRUE(m_connection.LastReceiveTimedOut());
        EXPECT_EQ(m_clock.SleptMs() - before, c.slept) << c.microseconds;
    }
}

TEST_F(SerialLink, WritesGoOutAsFramesAndAShortRecordIsRefusedAndClosesTheLink)
{
    ASSERT_TRUE(Open(3));
    // The record is 136 bytes; this server's frame holds only 100 of them.
    m_port->Arrive(MakeFrame(10, Bytes(100)));
    CProbeProtocol protocol(m_connection);
    protocol.SetReplyTimeout(0, 0);
    ServerInfoRecord info;
    uint32_t mask = 0;
    EXPECT_EQ(protocol.GetServerInfo(info, mask), TW_ERR_INCORRECT_RESPONSE);
    EXPECT_EQ(m_written, std::vector<Bytes>{MakeFrame(9, {})});
    EXPECT_FALSE(m_connection.IsConnected());
    ASSERT_EQ(m_prompt.Texts().size(), 1u);
    EXPECT_NE(m_prompt.Texts()[0].find("type Ah, 100 bytes where 136 were expected"), std::string::npos);
}

TEST_F(SerialLink, APortThatCannotBeOpenedLeavesTheLinkClosed)
{
    EXPECT_FALSE(Open(-1));
    EXPECT_FALSE(m_connection.IsConnected());
    EXPECT_EQ(m_prompt.Texts(),
              std::vector<std::string>{"Failed to Initalize RS232 Comms: COM port cannot be opened."});
}
} // namespace
