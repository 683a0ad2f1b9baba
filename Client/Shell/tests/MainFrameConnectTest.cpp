#include "DrawPE.h"
#include "ExchangeScope.h"
#include "FrameCommands.h"
#include "MacroManager.h"
#include "MainFrameLogic.h"
#include "Preferences.h"
#include "ProbeMessageType.h"
#include "RegisterInfoCache.h"
#include "RioHal.h"
#include "ScriptedPrompt.h"
#include "ShellTestSupport.h"
#include "SimHostRegisters.h"
#include "SimProbeServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{
constexpr uint32_t kLoopback = 0x7F000001;
constexpr const char kMismatch[] = "You are connecting to a different host PE than what is in the current "
                                   "network map.\n\nDo you want to start a new map?";

enum class Link
{
    Tcp,
    Udp
};

// The main frame's logic against a simulated probe on loopback, the connection dialog answering with
// the probe's address on the link under test.
class MainFrameConnect : public ::testing::TestWithParam<Link>
{
protected:
    void Start(const ProbeSimConfig& config = {})
    {
        m_server = std::make_unique<CSimProbeServer>(config);
        std::string error;
        ASSERT_TRUE(m_server->Start(error)) << error;
        m_frame.Connection().SetLinkSettings(m_server->LinkSettings());
        CRioHal::GetInstance()->SetReplyTimeoutMs(3000);
        m_window.connectAnswer = {DialogKind(), kLoopback};
    }
    ~MainFrameConnect() override { CRioHal::GetInstance()->SetReplyTimeoutMs(10000); }

    int32_t DialogKind() const { return GetParam() == Link::Tcp ? 1 : 2; }
    CNetworkModel& Model() { return m_frame.Model(); }
    CSimProbe& Probe() { return m_server->Probe(); }

    // The last request the probe saw, waiting a little for one that is still on its way.
    uint32_t LastRequest(uint32_t expected)
    {
        for (int i = 0; i < 200; ++i)
        {
            const std::vector<uint32_t> types = Probe().RequestTypes();
            if (!types.empty() && types.back() == expected)
                return expected;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const std::vector<uint32_t> types = Probe().RequestTypes();
        return types.empty() ? 0 : types.back();
    }

    void ConnectAndConfirm()
    {
        m_frame.OnConnect();
        ASSERT_TRUE(m_frame.IsConnected()) << m_prompt.LastText();
    }

    void DisconnectAnswering(int32_t answer)
    {
        m_prompt.QueueAnswer(answer);
        m_frame.OnConnect();
    }

    TempSettings m_settings;
    CScriptedPrompt m_prompt;
    FakeFrameWindow m_window;
    CMainFrameLogic m_frame{m_window, *CRioHal::GetInstance(), *CRegisterInfoCache::GetInstance(),
                            *CPreferences::GetInstance(), CMacroManager::GetInstance()};
    std::unique_ptr<CSimProbeServer> m_server;
};

std::string LinkName(const ::testing::TestParamInfo<Link>& info)
{
    return info.param == Link::Tcp ? "Tcp" : "Udp";
}
} // namespace

TEST_P(MainFrameConnect, CreatesTheHostPEOnAnEmptyMap)
{
    ProbeSimConfig config;
    config.info.deviceId = 0x0374;
    config.info.vendorId = 0x000D;
    config.info.numLocalPorts = 2;
    Start(config);
    Probe().HostRegisters().SetRegister(0x10, 0x20000000); // a processor endpoint
    m_frame.GetUndoHistory().Push(Model());                // an edit before connecting
    ConnectAndConfirm();
    EXPECT_FALSE(m_frame.GetUndoHistory().CanUndo()); // undo cannot take the connected host away
    EXPECT_TRUE(m_prompt.Texts().empty()) << m_prompt.LastText();
    EXPECT_EQ(m_frame.ConnectionText(), "127. 0. 0. 1");
    EXPECT_EQ(m_frame.ConnectMenuText(), "Disconnect...\tAlt+C");
    EXPECT_TRUE(m_frame.IsModified());

    ASSERT_EQ(Model().ActivePEs.GetCount(), 1);
    const CPEPrimitive& host = *Model().ActivePEs.GetAt(0);
    EXPECT_EQ(host.GetID(), 0);
    EXPECT_TRUE(host.IsProbeHost);
    EXPECT_TRUE(host.IsConnected);
    EXPECT_EQ(host.DeviceID, 0x0374);
    EXPECT_EQ(host.VendorID, 0x000D);
    EXPECT_EQ(host.ServerAddress, kLoopback);
    EXPECT_EQ(host.ConnectionType, DialogKind());
    EXPECT_EQ(host.UniqueID, "374d");
    EXPECT_EQ(host.NumLocalPorts, 2);
    EXPECT_TRUE(host.UsesDestID);
    EXPECT_FALSE(host.UseLongIDs);
    EXPECT_TRUE((host.TypeFlags & CPEPrimitive::kProcessor) != 0);

    const CDrawNodeList& nodes = Model().CurrentNodes();
    ASSERT_EQ(nodes.GetCount(), 1);
    const CDrawNode& node = *nodes.ElementAt(0);
    EXPECT_EQ(node.AssociatedPrimitive, 0);
    EXPECT_EQ(node.X, 100);
    EXPECT_EQ(node.Y, 150);
    EXPECT_TRUE(node.IsHost && node.IsConnected);
    EXPECT_TRUE(node.IsMarkerShown(CDrawNode::kConnectedHost));
}

TEST_P(MainFrameConnect, DisconnectSendsTheNoticeAndReconnectReusesTheHost)
{
    Start();
    ConnectAndConfirm();
    m_frame.GetUndoHistory().Push(Model());
    DisconnectAnswering(IDNO);
    EXPECT_TRUE(m_frame.IsConnected());
    DisconnectAnswering(IDYES);
    EXPECT_EQ(m_prompt.LastText(), "Are you sure you want to disconnect?");
    EXPECT_FALSE(m_frame.IsConnected());
    EXPECT_EQ(m_frame.ConnectionText(), "Not Connected");
    EXPECT_FALSE(m_frame.GetUndoHistory().CanUndo());
    EXPECT_EQ(LastRequest(MSG_DISCONNECT), uint32_t(MSG_DISCONNECT));
    EXPECT_FALSE(Model().ActivePEs.GetAt(0)->IsConnected);
    EXPECT_FALSE(Model().CurrentNodes().ElementAt(0)->IsConnected);

    m_prompt.Clear();
    ConnectAndConfirm();
    EXPECT_TRUE(m_prompt.Texts().empty()) << m_prompt.LastText();
    ASSERT_EQ(Model().ActivePEs.GetCount(), 1);
    EXPECT_TRUE(Model().ActivePEs.GetAt(0)->IsConnected);
    EXPECT_EQ(Model().CurrentNodes().GetCount(), 1);
    EXPECT_TRUE(Model().CurrentNodes().ElementAt(0)->IsConnected);
}

// A map made through a typed address (the Internet page, as --tcp does) meets the same probe again when
// it is chosen from the search (the Ethernet page): same address, same protocol, the same host PE.
TEST_P(MainFrameConnect, TheSameProbeFromTheOtherPageIsTheSameHost)
{
    Start();
    m_window.connectAnswer = {DialogKind() + 2, kLoopback};
    ConnectAndConfirm();
    DisconnectAnswering(IDYES);
    m_prompt.Clear();
    m_window.connectAnswer = {DialogKind(), kLoopback};
    ConnectAndConfirm();
    EXPECT_TRUE(m_prompt.Texts().empty()) << m_prompt.LastText();
    ASSERT_EQ(Model().ActivePEs.GetCount(), 1);
    EXPECT_TRUE(Model().ActivePEs.GetAt(0)->IsConnected);
    EXPECT_EQ(Model().ActivePEs.GetAt(0)->ConnectionType, DialogKind());
    DisconnectAnswering(IDYES);
    EXPECT_FALSE(Model().ActivePEs.GetAt(0)->IsConnected);
}

TEST_P(MainFrameConnect, ADifferentHostAsksForANewMap)
{
    Start();
    auto other = std::make_unique<CPEPrimitive>();
    other->IsProbeHost = true;
    other->DeviceID = 0x1234;
    other->ServerAddress = kLoopback;
    other->ConnectionType = DialogKind();
    Model().ActivePEs.Append(std::move(other));
    Model().CurrentNodes().Add(std::make_unique<CDrawPE>(*Model().ActivePEs.GetAt(0)));

    m_prompt.QueueAnswer(IDNO);
    m_frame.OnConnect();
    ASSERT_EQ(m_prompt.Messages().size(), 1u);
    EXPECT_EQ(m_prompt.Messages()[0].text, kMismatch);
    EXPECT_EQ(m_prompt.Messages()[0].caption, "Host PE Mismatch");
    EXPECT_EQ(m_prompt.Messages()[0].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_FALSE(m_frame.IsConnected());
    EXPECT_FALSE(m_frame.Connection().IsConnected());
    ASSERT_EQ(Model().ActivePEs.GetCount(), 1);
    EXPECT_EQ(Model().ActivePEs.GetAt(0)->DeviceID, 0x1234);

    m_prompt.Clear();
    m_prompt.QueueAnswer(IDYES);
    ConnectAndConfirm();
    EXPECT_EQ(m_prompt.Texts(), std::vector<std::string>{kMismatch});
    ASSERT_EQ(Model().ActivePEs.GetCount(), 1);
    EXPECT_EQ(Model().ActivePEs.GetAt(0)->DeviceID, ProbeSimConfig().info.deviceId);
    EXPECT_EQ(m_frame.Title(), "Tarnwick - Untitled");
}

TEST_P(MainFrameConnect, AnOldServerIsWarnedAndTheConnectionStands)
{
    for (uint8_t minor : {7, 8})
    {
        SCOPED_TRACE(int(minor));
        ProbeSimConfig config;
        config.info.serverMajor = 2;
        config.info.serverMinor = minor;
        Start(config);
        m_prompt.Clear();
        ASSERT_TRUE(m_frame.ConnectTarget(DialogKind(), kLoopback));
        EXPECT_TRUE(m_frame.IsConnected());
        const std::vector<std::string> texts = m_prompt.Texts();
        if (minor == 7)
        {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_NE(texts[0].find("Server Version: 2.7    Minimum Required Version: 2.8"),
                      std::string::npos);
        }
        else
            EXPECT_TRUE(texts.empty());
        EXPECT_FALSE(m_frame.ConnectTarget(DialogKind(), kLoopback)); // already connected
        EXPECT_TRUE(m_frame.DisconnectTarget());
        EXPECT_FALSE(m_frame.DisconnectTarget()); // the link is down
        m_server.reset();
    }
}

namespace
{
// Records whether each message box came up inside a link exchange, where the windowed prompt holds it
// back until the exchange has returned.
class ExchangeRecordingPrompt : public CScriptedPrompt
{
public:
    int32_t MessageBox(const std::string& text, const std::string& caption, uint32_t type) override
    {
        insideExchange.push_back(CExchangeScope::InProgress());
        return CScriptedPrompt::MessageBox(text, caption, type);
    }
    std::vector<bool> insideExchange;
};
} // namespace

TEST_P(MainFrameConnect, AFailedConnectLeavesTheFrameDisconnected)
{
    ProbeSimConfig config;
    config.refuseConnections = true;
    Start(config);
    ExchangeRecordingPrompt prompt;
    m_frame.OnConnect();
    // A refused TCP link reports its failure inside the exchange, which the windowed prompt shows after
    // the return; over UDP the server's silence is reported by the frame once the exchange has returned.
    ASSERT_FALSE(prompt.insideExchange.empty());
    EXPECT_EQ(prompt.insideExchange.front(), GetParam() == Link::Tcp);
    EXPECT_FALSE(prompt.insideExchange.back() && GetParam() == Link::Udp);
    EXPECT_FALSE(m_frame.IsConnected());
    EXPECT_FALSE(m_frame.Connection().IsConnected());
    EXPECT_EQ(m_frame.ConnectionText(), "Not Connected");
    EXPECT_EQ(Model().ActivePEs.GetCount(), 0);
    EXPECT_FALSE(m_frame.ConnectTarget(0, kLoopback)); // no such dialog kind
    EXPECT_FALSE(m_frame.ConnectTarget(10, kLoopback));
}

TEST_P(MainFrameConnect, ThePEMenuConnectsToTheSelectedHostAndDisconnects)
{
    Start();
    auto host = std::make_unique<CPEPrimitive>();
    host->IsProbeHost = true;
    host->DeviceID = ProbeSimConfig().info.deviceId;
    host->VendorID = ProbeSimConfig().info.vendorId;
    host->ServerAddress = kLoopback;
    host->ConnectionType = DialogKind();
    CPEPrimitive& pe = *Model().ActivePEs.Append(std::move(host));
    CDrawNode* node = Model().CurrentNodes().Append(std::make_unique<CDrawPE>(pe));
    Model().SelectDrawObject(nullptr, 0, 0, node);

    ASSERT_TRUE(m_frame.RunCommand(FrameCommand::kConnectToPE));
    ASSERT_TRUE(m_frame.IsConnected()) << m_prompt.LastText();
    EXPECT_TRUE(pe.IsConnected);
    EXPECT_TRUE(node->IsConnected);
    EXPECT_TRUE(m_prompt.Texts().empty());

    m_prompt.QueueAnswer(IDNO);
    m_frame.RunCommand(FrameCommand::kConnectToPE);
    EXPECT_EQ(m_prompt.LastText(), "Disconnect from current target?");
    EXPECT_TRUE(m_frame.IsConnected());

    m_prompt.QueueAnswer(IDYES);
    ASSERT_TRUE(m_frame.RunCommand(FrameCommand::kDisconnectPE));
    EXPECT_EQ(m_prompt.LastText(), "Are you sure you want to disconnect?");
    EXPECT_FALSE(m_frame.IsConnected());
    EXPECT_FALSE(pe.IsConnected);
    EXPECT_FALSE(node->IsConnected);
    EXPECT_EQ(LastRequest(MSG_DISCONNECT), uint32_t(MSG_DISCONNECT));
}

TEST_P(MainFrameConnect, APEConnectThatFailsClosesItsLink)
{
    ProbeSimConfig config;
    config.refuseConnections = true;
    Start(config);
    auto host = std::make_unique<CPEPrimitive>();
    host->IsProbeHost = true;
    host->ServerAddress = kLoopback;
    host->ConnectionType = DialogKind();
    CPEPrimitive& pe = *Model().ActivePEs.Append(std::move(host));
    Model().SelectDrawObject(nullptr, 0, 0, Model().CurrentNodes().Append(std::make_unique<CDrawPE>(pe)));
    m_frame.RunCommand(FrameCommand::kConnectToPE);
    EXPECT_FALSE(m_frame.IsConnected());
    // Over UDP the socket opened before the server stayed silent: it is closed again, so the next
    // attempt is not refused as already connected.
    EXPECT_FALSE(m_frame.Connection().IsConnected());
    EXPECT_FALSE(pe.IsConnected);
}

// A reply whose length breaks its layout closes the link; the frame then stops saying it is connected,
// and a server information reply of that kind leaves no link open at all.
TEST_P(MainFrameConnect, AReplyOfTheWrongLengthLeavesTheFrameDisconnected)
{
    Start();
    ConnectAndConfirm();
    Probe().Faults().Set(MSG_MAINT_READ, {.wrongLength = true});
    uint32_t word = 0;
    {
        CExchangeScope exchange;
        EXPECT_EQ(CRioHal::GetInstance()->MaintRead(0, 0xFFFFFFFF, 0, 0x60, &word, 1, 4, 0), -15);
    }
    EXPECT_NE(m_prompt.LastText().find("The connection to the server has been closed."), std::string::npos);
    EXPECT_FALSE(m_frame.IsConnected());
    EXPECT_EQ(m_frame.ConnectionText(), "Not Connected");
    EXPECT_EQ(m_frame.ConnectMenuText(), "Connect...\tAlt+C");
    EXPECT_FALSE(Model().ActivePEs.GetAt(0)->IsConnected);

    Probe().Faults().Set(MSG_SERVER_INFO, {.wrongLength = true});
    m_frame.OnConnect();
    EXPECT_FALSE(m_frame.IsConnected());
    EXPECT_FALSE(m_frame.Connection().IsConnected());
}

INSTANTIATE_TEST_SUITE_P(Links, MainFrameConnect, ::testing::Values(Link::Tcp, Link::Udp), LinkName);
