// The traffic generator window's logic against the simulated probe system, whose generator counts the
// transactions sent on a manual clock and hands them through the fabric: fixed rate, retune, a
// three-step profile that runs once, a remote source, the checks and the stopped state. Also the
// exchange's layout against bytes typed by hand.
#include "DataGenDlgLogic.h"
#include "DrawNode.h"
#include "DynamicDGDlgLogic.h"
#include "FrameHeader.h"
#include "ManualClock.h"
#include "ProbeCodec.h"
#include "ProbeMessageType.h"
#include "ProbeSystemFixture.h"
#include "StatusCodes.h"
#include "StatusText.h"

namespace
{
using Bytes = std::vector<uint8_t>;

TEST(DataGenMessage, AFixedRateStartFromTheHostIsLaidOutAsOnTheWire)
{
    DataGenRequest r;
    r.command = DataGenRequest::kStart;
    r.transactionType = 1;
    r.repeat = true;
    r.destId = 5;
    r.addressLow = 0x12345678;
    r.bufferSize = 0x1000;
    r.steps = {{1, 100000}};
    const auto header = EncodeProbeHeader(MSG_DATA_GENERATION, DataGenRequest::kSize);
    Bytes wire(header.begin(), header.end());
    const Bytes body = r.Encode();
    ASSERT_EQ(body.size(), 212u);
    wire.insert(wire.end(), body.begin(), body.end());
    const Bytes expected = {
        0x00, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00, 0xD4, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05,
        0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x12, 0x34, 0x56, 0x78, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x86, 0xA0};
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 68), expected);
    EXPECT_TRUE(std::all_of(wire.begin() + 68, wire.end(), [](uint8_t b) { return b == 0; }));
}

TEST(DataGenMessage, TwentyStepsFillTheStepAreaAndMoreAreRefused)
{
    DataGenRequest r;
    r.largeIds = true;
    for (uint32_t i = 0; i < 20; ++i)
        r.steps.push_back({i + 1, (i + 1) * 1000});
    const Bytes body = r.Encode();
    EXPECT_EQ(body[23], 1);
    EXPECT_EQ(body[51], 20);
    EXPECT_EQ(body[208], 0x00); // the last step's rate, 20000 = 4E20h
    EXPECT_EQ(body[210], 0x4E);
    EXPECT_EQ(body[211], 0x20);
    DataGenRequest back;
    ASSERT_TRUE(DataGenRequest::Decode(body, back));
    EXPECT_EQ(back.steps, r.steps);
    Bytes tooMany = body;
    tooMany[51] = 21;
    EXPECT_FALSE(DataGenRequest::Decode(tooMany, back));
    EXPECT_FALSE(DataGenRequest::Decode(Bytes(211, 0), back));
}

TEST(DataGenMessage, TheReplysStatusAndStateFollowTheRequestsBytes)
{
    Bytes reply(228, 0xEE);
    const Bytes tail = {0xFF, 0xFF, 0xFE, 0x6E, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0};
    std::copy(tail.begin(), tail.end(), reply.begin() + 212);
    DataGenReply r;
    ASSERT_TRUE(DataGenReply::Decode(reply, r));
    EXPECT_EQ(r.status, -402);
    EXPECT_EQ(r.step, 2u);
    EXPECT_TRUE(r.lagging);
    EXPECT_FALSE(r.finished);
    EXPECT_FALSE(DataGenReply::Decode(Bytes(227, 0), r));
}

class DataGen : public ProbeSystemFixture
{
protected:
    void SetUp() override
    {
        ProbeSystemFixture::SetUp();
        Bind(kProcessor);
    }
    void Bind(uint32_t pe)
    {
        ASSERT_TRUE(
            logic.SetSource(model.ActivePEs.GetAt(int(pe)), &connected, &model, [this] { ++redraws; }));
    }
    void Settings(const char* dest = "6", const char* address = "12345678h", const char* size = "1000h")
    {
        logic.destIDText = dest;
        logic.addressText = address;
        logic.sizeText = size;
    }
    void Pass(uint64_t ms) { m_clock.Advance(ms); }
    CSimTrafficGenerator::Counters Counters() { return Probe().Generator().Read(); }
    bool SourceMarked(uint32_t pe) { return Node(pe).IsMarkerShown(CDrawNode::kTrafficSource); }

    CDataGenDlgLogic logic{Hal()};
    int redraws = 0;

private:
    CManualClock m_clock{1000000};
};

TEST_F(DataGen, AFixedRateRunsAtItsRateRetunesAndStopsCleanly)
{
    EXPECT_EQ(logic.Title(), "Traffic Generator - Node 1, DestID 65535");
    Settings();
    logic.OnSliderMoved(100);
    logic.OnEnable(true);
    ASSERT_TRUE(logic.IsEnabled()) << prompt.LastText();
    EXPECT_FALSE(logic.SettingsEnabled());
    EXPECT_TRUE(logic.TimerRunning());
    EXPECT_TRUE(SourceMarked(kProcessor));
    EXPECT_EQ(Node(kTarget).GetTrafficDestinations(), 1);
    const DataGenRequest started = Counters().started;
    EXPECT_EQ(started.sourceDestId, 0xFFFF);
    EXPECT_EQ(started.controlAddress, 0u);
    EXPECT_EQ(started.destId, 6);
    EXPECT_TRUE(started.repeat);
    EXPECT_EQ(started.steps, (std::vector<DataGenStep>{{1, 100000}}));

    // 100,000 bytes a second in 256-byte writes, for 2 s; the target takes in every one.
    Pass(2000);
    EXPECT_EQ(Counters().transactions, 200000u / 256);
    EXPECT_EQ(Counters().delivered[kTarget], 200000u / 256);
    logic.OnSliderMoved(200);
    EXPECT_EQ(Counters().rateChanges, 1u);
    Pass(1000);
    EXPECT_EQ(Counters().transactions, 400000u / 256);

    logic.OnEnable(false);
    EXPECT_FALSE(logic.IsEnabled());
    EXPECT_FALSE(Counters().running);
    EXPECT_FALSE(SourceMarked(kProcessor));
    EXPECT_EQ(Node(kTarget).GetTrafficDestinations(), 0);
    Pass(5000);
    EXPECT_EQ(Counters().transactions, 400000u / 256);
    EXPECT_TRUE(prompt.Messages().empty()) << prompt.LastText();
}

TEST_F(DataGen, AThreeStepProfileRunsOnceAndTheWindowStopsWhenItEnds)
{
    Settings();
    ASSERT_TRUE(logic.OnDynamic()); // an empty profile opens the editor
    CDynamicDGDlgLogic editor;
    editor.SetProfile(CDataGenDlgLogic::kMaxRate, CDataGenDlgLogic::kMaxSteps, &logic.Steps(),
                      &logic.RepeatFlag());
    editor.Start();
    while (!editor.Rows().empty())
    {
        editor.Select(0);
        editor.Delete();
    }
    for (const auto& [seconds, rate] : {std::pair{"1", "200"}, {"2", "300"}, {"1", "100"}})
    {
        editor.Select(int32_t(editor.Rows().size()) - 1); // added after the selected row
        editor.durationText = seconds;
        editor.rateText = rate;
        editor.Add();
    }
    EXPECT_EQ(editor.Rows(), (std::vector<std::string>{"1\t200", "2\t300", "1\t100"}));
    editor.SetRepeat(false);
    editor.Ok();
    logic.ProfileEdited(true);
    EXPECT_EQ(logic.SliderPosition(), 200u);

    logic.OnEnable(true);
    ASSERT_TRUE(logic.IsEnabled()) << prompt.LastText();
    EXPECT_FALSE(Counters().started.repeat);
    EXPECT_EQ(Counters().started.steps, (std::vector<DataGenStep>{{1, 200000}, {2, 300000}, {1, 100000}}));
    Pass(1500);
    logic.OnTimer();
    EXPECT_EQ(logic.SliderPosition(), 300u); // the running step's rate
    EXPECT_EQ(Counters().transactions, (200000u + 150000u) / 256);
    Pass(10000);
    logic.OnTimer();
    EXPECT_EQ(Counters().transactions, (200000u + 600000u + 100000u) / 256);
    EXPECT_FALSE(logic.IsEnabled());
    EXPECT_FALSE(logic.TimerRunning());
    EXPECT_FALSE(SourceMarked(kProcessor));
}

struct DestCase
{
    uint32_t idSize;
    const char* text;
    const char* message;
};

TEST_F(DataGen, TheDestinationIDIsCheckedAgainstTheIDSize)
{
    const DestCase cases[] = {
        {8, "", "Please enter a destination ID."},
        {8, "six", "Invalid destination ID format.  Please re-enter."},
        {8, "255d", "Invalid destination ID value.  Please enter number between 0 and 254 (FEh)."},
        {16, "65535d", "Invalid destination ID value.  Please enter number between 0 and 65534 (FFFEh)."},
        {8, "7", "There is no PE with that destination ID"},
    };
    for (const DestCase& c : cases)
    {
        SetDefaultDestIDSize(c.idSize);
        Settings(c.text);
        logic.OnShowRoute();
        EXPECT_EQ(prompt.LastText(), c.message) << c.text;
        prompt.QueueAnswer(IDNO); // not without a destination PE
        logic.OnEnable(true);
        EXPECT_FALSE(logic.IsEnabled()) << c.text;
    }
    EXPECT_FALSE(Counters().running);
    // The probe host may send to itself.
    SetDefaultDestIDSize(8);
    Settings("1");
    logic.OnEnable(true);
    EXPECT_TRUE(logic.IsEnabled()) << prompt.LastText();
}

TEST_F(DataGen, ARemoteSourceNeedsItsControlStructure)
{
    Bind(kSource);
    EXPECT_EQ(logic.Title(), "Traffic Generator - Node 4, DestID 5");
    Settings();
    logic.OnEnable(true);
    EXPECT_EQ(prompt.LastText(),
              "Please enter the address of the control structure on the remote traffic generator.");
    logic.controlText = "0";
    logic.OnEnable(true);
    EXPECT_FALSE(logic.IsEnabled());
    const auto messages = prompt.Messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2].text,
              "Traffic Generator Error.\n\n" + StatusCodeToText(TW_ERR_DG_NOT_FOUND));
    EXPECT_EQ(prompt.LastText(),
              "Unable to send command to server.\nError -402\n" + StatusCodeToText(TW_ERR_DG_NOT_FOUND));
    EXPECT_TRUE(logic.SettingsEnabled());

    logic.controlText = "1000h";
    logic.OnTest();
    EXPECT_EQ(prompt.LastText(), "Control structure address appears to be valid.");
    Settings("5");
    logic.OnEnable(true);
    EXPECT_EQ(prompt.LastText(),
              "This PE cannot send data to itself.  Please choose another PE as the destination.");
    Settings();
    logic.OnSliderMoved(100);
    logic.OnEnable(true);
    ASSERT_TRUE(logic.IsEnabled()) << prompt.LastText();
    EXPECT_EQ(Counters().started.controlAddress, 0x1000u);
    Pass(1000);
    EXPECT_EQ(Counters().delivered[kTarget], 100000u / 256);
}

TEST_F(DataGen, AWrongReplyOrALostLinkLeavesTheWindowStopped)
{
    Settings();
    logic.OnEnable(true);
    ASSERT_TRUE(logic.IsEnabled());
    SimFault fault;
    fault.wrongLength = true;
    Probe().Faults().Set(MSG_DATA_GENERATION, fault);
    EXPECT_EQ(logic.SendCommand(DataGenRequest::kStatus), TW_ERR_INCORRECT_RESPONSE);
    // A reply of the wrong length cannot be kept in step with: the link is closed, with its reason.
    EXPECT_NE(prompt.LastText().find("The connection to the server has been closed."), std::string::npos);
    connected = false;
    EXPECT_EQ(logic.SendCommand(DataGenRequest::kStatus), TW_ERR_SOCKET_INVALID);
    EXPECT_FALSE(logic.IsEnabled());
    EXPECT_FALSE(SourceMarked(kProcessor));
    logic.OnEnable(true);
    EXPECT_EQ(prompt.LastText(), "Invalid socket or not connected.  Unable to enable traffic generator.");
}

TEST_F(DataGen, AStopTheProbeDidNotConfirmLeavesTheWindowRunning)
{
    Settings();
    logic.OnEnable(true);
    SimFault fault;
    fault.wrongLength = true;
    Probe().Faults().Set(MSG_DATA_GENERATION, fault);
    logic.OnEnable(false);
    EXPECT_TRUE(logic.IsEnabled());
    EXPECT_TRUE(SourceMarked(kProcessor));
    EXPECT_EQ(prompt.LastText(), "Unable to send command to server.\nError -15\n" + StatusCodeToText(-15));
    logic.OnEnable(false);
    EXPECT_FALSE(logic.IsEnabled());
    EXPECT_FALSE(Counters().running);
}

TEST_F(DataGen, AnAddressBeyond64BitsIsRefusedNotCut)
{
    Settings("6", "10000000000000000h");
    logic.OnEnable(true);
    EXPECT_FALSE(logic.IsEnabled());
    EXPECT_EQ(prompt.LastText(), "Invalid destination RapidIO address format.  Please re-enter.");
    Settings("6", "FFFFFFFFFFFFFFFFh");
    logic.OnEnable(true);
    EXPECT_TRUE(logic.IsEnabled());
    EXPECT_EQ(Counters().started.addressHigh, 0xFFFFFFFFu);
}

TEST_F(DataGen, ClosingWhileRunningAsksAndStopsOnlyOnYes)
{
    Settings();
    logic.OnEnable(true);
    prompt.QueueAnswer(IDNO);
    EXPECT_FALSE(logic.QueryClose());
    EXPECT_TRUE(Counters().running);
    prompt.QueueAnswer(IDYES);
    EXPECT_TRUE(logic.QueryClose());
    EXPECT_FALSE(Counters().running);
    EXPECT_FALSE(logic.IsEnabled());
}

TEST(DynamicDG, TheEditorChecksItsRowsAndKeepsTheProfileBounds)
{
    CScriptedPrompt prompt;
    std::vector<DataGenStep> steps;
    bool repeat = true;
    CDynamicDGDlgLogic editor;
    editor.SetProfile(500000, 20, &steps, &repeat);
    editor.Start();
    EXPECT_EQ(editor.Rows(),
              (std::vector<std::string>{"5\t100000", "5\t300000", "5\t500000", "5\t400000", "5\t200000"}));
    EXPECT_FALSE(editor.RowButtonsEnabled());
    const struct
    {
        const char* duration;
        const char* rate;
        const char* message; // empty: accepted
    } cases[] = {{"1", "500000", ""},
                 {"1", "500001", "Transfer rate must be between 1 and 500000."},
                 {"1", "0", "Transfer rate must be between 1 and 500000."},
                 {"1", "4294967296", "Invalid transfer rate.  Please enter a number between 1 and 500,000."},
                 {"x", "5", "Invalid duration.  Please re-enter."}};
    for (const auto& c : cases)
    {
        const size_t before = editor.Rows().size();
        editor.durationText = c.duration;
        editor.rateText = c.rate;
        editor.Add();
        EXPECT_EQ(editor.Rows().size(), before + (*c.message ? 0 : 1)) << c.rate;
        if (*c.message)
        {
            EXPECT_EQ(prompt.LastText(), c.message);
        }
    }
    EXPECT_EQ(editor.Rows()[0], "1\t500000"); // at the top with no row selected
    while (editor.Rows().size() < 20)
    {
        editor.rateText = "7";
        editor.durationText = "1";
        editor.Add();
    }
    editor.Add();
    EXPECT_EQ(prompt.LastText(), "The list is full.");
    EXPECT_EQ(editor.Rows().size(), 20u);
    editor.Ok();
    EXPECT_EQ(steps.size(), 20u);
    EXPECT_EQ(steps[0], (DataGenStep{1, 500000000}));
}

TEST(DynamicDG, CancellingAnEmptyProfileRevertsToFixedMode)
{
    CScriptedPrompt prompt;
    CDataGenDlgLogic logic(*CRioHal::GetInstance());
    EXPECT_TRUE(logic.OnDynamic());
    logic.ProfileEdited(false);
    EXPECT_TRUE(logic.IsFixedMode());
    EXPECT_EQ(prompt.LastText(), "No Dynamic Data Generation profile specified.  Reverting to 'Fixed' mode.");
}

TEST(DynamicDG, BarsShareTheFrameByDurationAndRate)
{
    std::vector<DataGenStep> steps = {{1, 100000}, {3, 200000}};
    bool repeat = true;
    CDynamicDGDlgLogic editor;
    editor.SetProfile(500000, 20, &steps, &repeat);
    editor.Start();
    editor.Select(1);
    const auto bars = editor.Bars(100, 50);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ((std::tuple{bars[0].x, bars[0].y, bars[0].width, bars[0].height, bars[0].selected}),
              (std::tuple{0, 25, 25, 25, false}));
    EXPECT_EQ((std::tuple{bars[1].x, bars[1].y, bars[1].width, bars[1].height, bars[1].selected}),
              (std::tuple{25, 0, 75, 50, true}));
}
} // namespace
