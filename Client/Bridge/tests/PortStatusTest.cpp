#include "BridgeRoute.h"
#include "PortStatusFixture.h"
#include "VavozSRIOPortStatusLogic.h"

#include <gtest/gtest.h>

namespace
{
using Logic = CVavozSRIOPortStatusLogic;

// Port 0 Control values decoded as the window shows them (bits 29..27 width, 26..24 override, 23
// disable, 22 output enable, 21 input enable, 1 lockout).
TEST(PortStatusDecoding, PortControlAndLinkStatusTexts)
{
    EXPECT_EQ(Logic::WidthText(0x1E600002), "2X");
    EXPECT_EQ(Logic::OverrideText(0x1E600002), "4X Enabled / 2X Disabled");
    EXPECT_EQ(Logic::OverrideText(0x1AE00002), "Force 1X, lane 0");
    EXPECT_EQ(Logic::WidthText(0x10000000), "4X");
    EXPECT_EQ(Logic::WidthText(0x20000000), "Invalid");
    EXPECT_EQ(Logic::OverrideText(0x01000000), "Invalid");
    EXPECT_EQ(Logic::OverrideText(0x04000000), "Invalid");
    const std::pair<uint32_t, const char*> links[] = {{0x00420000, "5 Gbps x4"},
                                                      {0x00110000, "2.5 Gbps x1"},
                                                      {0x00220000, "5 Gbps x2"},
                                                      {0x00020000, "FAIL"},
                                                      {0x000F0000, "FAIL"},
                                                      {0x00430000, "[Invalid CLS] x4"},
                                                      {0x00320000, "5 Gbps [Invalid NLW]"}};
    for (const auto& [value, text] : links)
        EXPECT_EQ(Logic::LinkStateText(value), text) << std::hex << value;
}

class PortStatus : public PortStatusFixture
{
protected:
    Logic Window(int target) { return WindowOn<Logic>(target); }
};

TEST_F(PortStatus, TheLocalBridgeIsReadThroughItsOwnRegisters)
{
    SetRegister(0, 0x15C, 0x1E600002);
    SetRegister(0, 0x48820, 0x00000A15);
    Logic logic = Window(0);
    EXPECT_EQ(logic.Title(), "Port Status - Node 1");
    bridge.ClearCalls();
    logic.Refresh();
    const char* const port[] = {"2X", "4X Enabled / 2X Disabled", nullptr, "Y", "Y", "Y", "Y"};
    for (int column = 0; column < 7; ++column)
        if (port[column])
            EXPECT_EQ(logic.At(0, column).text, port[column]) << column;
    EXPECT_EQ(logic.At(1, 8).text, "1");
    EXPECT_EQ(logic.At(1, 9).text, "21");
    EXPECT_EQ(logic.At(1, 10).text, "10");
    EXPECT_EQ(logic.LinkState(), "5 Gbps x4");
    // The value read is kept with the PE, as read from the device.
    const CPERegisterValue* cached = PE(0).RegisterValues.FindByOffset(0x15C);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->Value, 0x1E600002u);
    EXPECT_FALSE(cached->Modified);
    for (const std::string& call : bridge.Calls())
        EXPECT_EQ(call.rfind("Srio", 0), std::string::npos) << call;
}

TEST_F(PortStatus, ARemoteBridgeIsReachedByAProgrammedRoute)
{
    SetRegister(2, 0x15C, 0x12E00002); // 4X, forced to 1X lane 0, disabled
    Logic logic = Window(2);
    logic.Refresh();
    EXPECT_EQ(logic.At(0, 0).text, "4X");
    EXPECT_EQ(logic.At(0, 1).text, "Force 1X, lane 0");
    EXPECT_EQ(logic.At(0, 3).text, "N");
    EXPECT_EQ(logic.At(0, 2).text, "x4");
    EXPECT_EQ(logic.At(0, 2).colour, Logic::kTrainedColour);
    EXPECT_EQ(logic.At(0, 7).text, "2.5");
    bool remote = false;
    for (const std::string& call : bridge.Calls())
        remote = remote || call == "SrioMaintRead ff 1 15c";
    EXPECT_TRUE(remote);
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST_F(PortStatus, NoPathMeansNoAccess)
{
    Logic logic = Window(3);
    bridge.ClearCalls();
    logic.Refresh();
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Unable to configure routing tables.\n"});
    for (const std::string& call : bridge.Calls())
        EXPECT_EQ(call.rfind("Srio", 0), std::string::npos) << call;
    EXPECT_EQ(logic.At(0, 0).text, "");
    connected = false;
    prompt.Clear();
    logic.Refresh();
    EXPECT_TRUE(prompt.Texts().empty());
}

// Choices that can cut the tool off ask first; the others are written at once, then read back.
TEST_F(PortStatus, DropListEditsWriteTheirFieldsAndRiskyOnesAskFirst)
{
    SetRegister(2, 0x15C, 0x1E600002);
    Logic logic = Window(2);
    logic.Refresh();
    struct Case
    {
        int column;
        int index;
        bool asks;
        int32_t answer;
        uint32_t control;
    };
    const Case cases[] = {
        {1, 1, false, 0, 0x1A600002},   // Force 1X, lane 0
        {3, 0, true, IDNO, 0x1A600002}, // disable: refused
        {3, 0, true, IDYES, 0x1AE00002}, {3, 1, false, 0, 0x1A600002},    {4, 0, false, 0, 0x1A600000},
        {4, 1, true, IDYES, 0x1A600002}, {5, 0, true, IDYES, 0x1A400002}, {6, 0, true, IDYES, 0x1A000002},
        {6, 1, false, 0, 0x1A400002},
    };
    for (const Case& c : cases)
    {
        prompt.Clear();
        if (c.asks)
            prompt.QueueAnswer(c.answer);
        logic.Choose(c.column, c.index);
        EXPECT_EQ(prompt.Texts().size(), c.asks ? 1u : 0u) << c.column << " " << c.index;
        EXPECT_EQ(Register(2, 0x15C), c.control) << c.column << " " << c.index;
    }
    EXPECT_EQ(logic.At(0, 6).text, "Y");
    EXPECT_EQ(logic.At(0, 5).text, "N");
}

TEST_F(PortStatus, ASpeedChangeAsksAndTheSameSpeedWritesNothing)
{
    Logic logic = Window(2);
    logic.Refresh();
    ASSERT_EQ(logic.At(0, 7).text, "2.5");
    EXPECT_FALSE(logic.Choose(7, 1));
    EXPECT_TRUE(prompt.Texts().empty());
    prompt.QueueAnswer(IDNO);
    EXPECT_FALSE(logic.Choose(7, 2));
    EXPECT_EQ(fabric->PE(2).Family()->PortSpeedMHz(fabric->PE(2), 0), 2500u);
    prompt.QueueAnswer(IDYES);
    EXPECT_TRUE(logic.Choose(7, 2));
    EXPECT_EQ(fabric->PE(2).Family()->PortSpeedMHz(fabric->PE(2), 0), 3125u);
}

TEST_F(PortStatus, LaneEntriesAreCheckedWideBeforeAnythingIsWritten)
{
    SetRegister(2, 0x48840, 0xABCD1F2A);
    Logic logic = Window(2);
    struct Case
    {
        int column;
        const char* text;
        const char* refusal;
        uint32_t word;
    };
    const Case cases[] = {
        {9, "64", "Value must be less than or equal to 63.", 0xABCD1F2A},
        {9, "4294967296", "Value must be less than or equal to 63.", 0xABCD1F2A},
        {9, "18446744073709551616", "Value must be less than or equal to 63.", 0xABCD1F2A},
        {10, "32", "Value must be less than or equal to 31.", 0xABCD1F2A},
        {9, "12a", nullptr, 0xABCD1F2A},
        {9, "63", nullptr, 0xABCD1F3F},
        {10, "0", nullptr, 0xABCD003F},
        {10, "31", nullptr, 0xABCD1F3F},
    };
    for (const Case& c : cases)
    {
        prompt.Clear();
        logic.EditLane(2, c.column, c.text);
        EXPECT_EQ(Register(2, 0x48840), c.word) << c.text;
        const auto messages = prompt.Messages();
        if (c.refusal)
        {
            ASSERT_EQ(messages.size(), 1u) << c.text;
            EXPECT_EQ(messages[0].text, c.refusal);
            EXPECT_EQ(messages[0].caption, "Invalid Entry");
        }
        else
            EXPECT_TRUE(messages.empty()) << c.text;
    }
}

TEST_F(PortStatus, TheHostIsAddressedLocallyWhateverTheTablesSay)
{
    uint32_t destId = 0;
    uint8_t hops = 9;
    ASSERT_TRUE(CBridgeRoute::SetUp(Hal(), model, PE(0), true, true, destId, hops));
    EXPECT_EQ(destId, 0xFFFFFFFFu);
    EXPECT_EQ(hops, 0u);
}
} // namespace
