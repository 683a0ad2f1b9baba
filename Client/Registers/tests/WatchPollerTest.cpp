// The watch window's polling against the simulated fabric through the real CRioHal, with the manual
// clock: periods, conditions, a port error/status register firing when the link breaks, the disabling
// texts, re-entry, removal during a poll, the busy gate and the log limit.
#include "WatchPoller.h"
#include "BusyScope.h"
#include "ManualClock.h"
#include "PEList.h"
#include "RioHal.h"
#include "SimulatedFabric.h"
#include "TriggerSettings.h"
#include "WatchList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace
{
// Ports lie 20h apart, so port 3's register is at 158h + 60h = 1B8h.
constexpr uint32_t kPort3ErrorStatus = 0x158 + 3 * 0x20;

// Adds a watch list and a poller to the simulated fabric. The clock, list and items are declared
// before the poller, so they are constructed before it and destroyed after it.
class WatchPollerTest : public SimulatedFabric
{
protected:
    void SetUp() override
    {
        SimulatedFabric::SetUp();
        // The log prints times as text; a fixed zone keeps the expected line the same on every
        // machine.
        setenv("TZ", "UTC", 1);
        tzset();
        for (CPEPrimitive& pe : pes)
            list.Append(std::make_unique<CPEPrimitive>(pe));
        // The poller gets the flag's address, so a test that clears connected changes what the
        // next Tick sees.
        poller.SetConnectedFlag(&connected);
        poller.SetPEList(&list);
        poller.SetBase(16);
        poller.SetCallbacks({nullptr, [this](int32_t item) { fired.push_back(item); }, nullptr});
    }

    // A watch of the switch's register at offset: the field msb..lsb, polled every period ticks.
    int32_t Watch(uint32_t offset, int32_t msb, int32_t lsb, int32_t period = 1)
    {
        // Addresses PE 1 with a width of lsb - msb + 1, since positions count from the top: 30..30
        // is 1 bit wide, 0..31 is 32. Returns the item's index, which is also what the fired list
        // records.
        WatchRequest request{1, 0xFF, "Reg", "Field", offset, lsb - msb + 1, lsb, msb, 0};
        int32_t index = poller.AddWatchItem(request);
        items.GetAt(index)->UpdatePeriod = period;
        EXPECT_TRUE(poller.SetEnabled(index, true));
        return index;
    }
    // Writes straight into the simulated switch, bypassing the HAL and the route resolver, so
    // routes.calls still counts the poller's own accesses alone.
    void SetDevice(uint32_t offset, uint32_t value)
    {
        Fabric(
            [&](CSimFabric& f)
            {
                f.PE(1).Write(offset, value, 0);
                return 0;
            });
    }

    CManualClock clock{0};
    CPEList list;
    CWatchList items;
    CWatchPoller poller{*CRioHal::GetInstance(), items, routes};
    std::vector<int32_t> fired;
};
} // namespace

TEST_F(WatchPollerTest, APortErrorStatusWatchFiresWhenTheSimulatorBreaksTheLink)
{
    // Port OK is bit 1 of the word: position 30.
    int32_t index = Watch(kPort3ErrorStatus, 30, 30, 5);
    // The condition holds when Port OK reads 0. With a period of 5, the first poll sees 1 and
    // stays silent; the poll after the link breaks sees 0 and fires.
    CWatchItem& item = *items.GetAt(index);
    item.ConditionType = 2; // BF == X1
    item.Param1 = 0;
    item.Log = CWatchItem::kLogTriggers;
    for (int tick = 0; tick < 4; ++tick)
        poller.Tick();
    EXPECT_EQ(routes.calls, 0); // polled on the fifth tick only
    poller.Tick();
    EXPECT_EQ(routes.calls, 1);
    EXPECT_EQ(item.NewValue, 1u);
    EXPECT_TRUE(fired.empty());

    Fabric(
        [](CSimFabric& f)
        {
            f.SetLinkTrained(1, 3, false);
            return 0;
        });
    for (int tick = 0; tick < 5; ++tick)
        poller.Tick();
    EXPECT_EQ(item.NewValue, 0u);
    EXPECT_EQ(fired, std::vector<int32_t>{0});
    EXPECT_EQ(item.TriggerCount, 1);
    // Two polls have run, but kLogTriggers records just the one that fired. The line numbers nodes
    // from 1, so PE 1 appears as NODE:2.
    ASSERT_EQ(poller.LogLines().size(), 1u);
    EXPECT_EQ(poller.LogLines()[0],
              "T=01/01/2024 00:00:00 NODE:2   DESTID:00FFh Reg='Reg' BF='Field' Value=0 "
              "Trigger='BF == 0' #Event=1");
}

TEST_F(WatchPollerTest, ConditionsFireOnEveryPollOnWhichTheyHold)
{
    int32_t index = Watch(0x6C, 0, 31);
    CWatchItem& item = *items.GetAt(index);
    item.ConditionType = 3; // BF > X1
    item.Param1 = 7;
    // 7 is not above 7, while both 8s are, so the repeated value counts again and the total is 2.
    for (uint32_t value : {7u, 8u, 8u})
    {
        SetDevice(0x6C, value);
        poller.Tick();
    }
    EXPECT_EQ(item.TriggerCount, 2);

    item.ConditionType = 0; // BF Changes
    item.TriggerCount = 0;
    // The item still holds 8 from the loop above, so the first 8 is no change. 9 and 3 are changes
    // and the second 9 is not, which gives 2.
    for (uint32_t value : {8u, 9u, 9u, 3u})
    {
        SetDevice(0x6C, value);
        poller.Tick();
    }
    EXPECT_EQ(item.TriggerCount, 2);
}

// Position p is bit 31 - p: positions 0..3 are the top nibble, 28..31 the lowest, and position 30
// is bit 1.
TEST_F(WatchPollerTest, FieldValuesCountPositionsFromBit31)
{
    EXPECT_EQ(CWatchPoller::FieldValue(0x12345678, 0, 31), 0x12345678u); // "<All>"
    EXPECT_EQ(CWatchPoller::FieldValue(0x12345678, 0, 3), 0x1u);
    EXPECT_EQ(CWatchPoller::FieldValue(0x12345678, 28, 31), 0x8u);
    EXPECT_EQ(CWatchPoller::FieldValue(0x00000002, 30, 30), 1u);
    EXPECT_EQ(CWatchPoller::FieldValue(0xFFFFFFFF, 31, 30), 0u); // reversed positions: no field
}

TEST_F(WatchPollerTest, FailingItemsAreDisabledWithTheirReason)
{
    Watch(0x6C, 0, 31);
    Watch(0x6C, 0, 31);
    int32_t third = Watch(0x6C, 0, 31);
    int32_t fourth = Watch(0x6C, 0, 31);
    items.GetAt(fourth)->PEID = 2;
    routes.routes.erase(2);
    // Hop 1 makes the switch forward the request instead of answering it itself, and its table has
    // entries for IDs 5 and 1 but none for 77h. The watch's own FFh does not help: the poll takes
    // its address from the resolver.
    routes.routes[1] = PEAddress{0x77, 1}; // the switch items now go to an ID nobody routes
    poller.Tick();
    EXPECT_FALSE(items.GetAt(third)->Enabled);
    // One Tick yields a line per item, so a failure does not stop the items after it. The lines
    // number items from 1, and the RapidIO message is compared by its beginning because the error
    // text follows.
    ASSERT_EQ(poller.LogLines().size(), 4u);
    EXPECT_EQ(poller.LogLines()[2].rfind("Watch item 3 disabled due to RapidIO error -", 0), 0u);
    EXPECT_EQ(poller.LogLines()[3], "Watch item 4 disabled.  Must synchronize routing tables.");
}

TEST_F(WatchPollerTest, EnablingNeedsAConnectionAndDisconnectingDisablesAll)
{
    int32_t index = Watch(0x6C, 0, 31);
    connected = false;
    // The tick itself notices the lost connection and disables the item; enabling it again is then
    // refused with a message.
    poller.Tick();
    EXPECT_FALSE(items.GetAt(index)->Enabled);
    EXPECT_FALSE(poller.SetEnabled(index, true));
    EXPECT_EQ(prompt.LastText(),
              "You must be connected to the target system before you can enable a watch item.");
}

TEST_F(WatchPollerTest, APollIsNotReenteredAndRemovedItemsAreSkipped)
{
    Watch(0x6C, 0, 31);
    Watch(0x6C, 0, 31);
    Watch(0x6C, 0, 31);
    for (int32_t i = 0; i < 3; ++i)
        items.GetAt(i)->ConditionType = 6; // BF <= X1: fires on every poll
    int calls = 0;
    // The callback captures the local counter by reference, so no Tick may run after this test
    // body ends. Its nested Tick must return without polling, or the callback would call itself
    // without end.
    poller.SetCallbacks({nullptr,
                         [&](int32_t item)
                         {
                             ++calls;
                             poller.Tick(); // a message box pumping the timer
                             if (item == 0)
                             {
                                 // The answer has to be queued first, because RemoveItem asks for
                                 // confirmation.
                                 prompt.QueueAnswer(IDYES);
                                 poller.RemoveItem(1);
                             }
                         },
                         nullptr});
    int reads = routes.calls;
    poller.Tick();
    EXPECT_EQ(calls, 2); // the first and the last; the removed one was not polled
    EXPECT_EQ(routes.calls - reads, 2);
    EXPECT_EQ(items.GetCount(), 2);
}

TEST_F(WatchPollerTest, TicksSkipWhileTheBusyGateIsShut)
{
    Watch(0x6C, 0, 31);
    {
        // The gate is shut for the lifetime of this object. Leaving the block opens it, and the
        // next tick polls as usual.
        CBusyScope busy;
        poller.Tick();
        EXPECT_EQ(routes.calls, 0);
    }
    poller.Tick();
    EXPECT_EQ(routes.calls, 1);
}

TEST_F(WatchPollerTest, TheLogKeepsOnlyTheNewestLines)
{
    int32_t index = Watch(0x6C, 0, 31);
    items.GetAt(index)->Log = CWatchItem::kLogAll;
    poller.SetLogLimit(3);
    for (uint32_t value = 1; value <= 5; ++value)
    {
        SetDevice(0x6C, value);
        poller.Tick();
    }
    // Five polls log 1 to 5, and a limit of 3 leaves 3, 4 and 5. Lines and records are trimmed
    // alike.
    ASSERT_EQ(poller.LogLines().size(), 3u);
    EXPECT_NE(poller.LogLines()[0].find("Value=3h"), std::string::npos);
    EXPECT_EQ(poller.LogRecords().size(), 3u);
    EXPECT_EQ(poller.LogRecords().back().newValue, 5u);
}

TEST(TriggerSettings, TwoParameterConditionsNeedX1BelowX2)
{
    // The settings are never handed this prompt, yet their messages arrive in it, so it must exist
    // before the first Accept.
    CScriptedPrompt prompt;
    CTriggerSettings settings;
    settings.condition = 7;
    // Equal bounds are refused too. Ah is read as hex 10, which is above 9.
    EXPECT_FALSE(settings.Accept("9", "9", 16));
    EXPECT_EQ(prompt.LastText(), "X2 must be larger than X1");
    EXPECT_TRUE(settings.Accept("9", "Ah", 16));
    EXPECT_EQ(settings.x2, 10u);
    settings.condition = 3;
    EXPECT_FALSE(settings.Accept("zz", "", 16));
    EXPECT_EQ(prompt.LastText(), "Invalid data entry.");
    EXPECT_TRUE(settings.Accept("7", "garbage", 16)); // X2 is not read for one parameter
    EXPECT_EQ(settings.x1, 7u);
}

TEST_F(WatchPollerTest, TheLogIsSavedLineByLine)
{
    int32_t index = Watch(0x6C, 0, 31);
    items.GetAt(index)->Log = CWatchItem::kLogAll;
    poller.Tick();
    poller.Tick();
    std::string path = (std::filesystem::temp_directory_path() / "tarnwick-watch-log.txt").string();
    ASSERT_TRUE(poller.SaveLog(path));
    std::ifstream in(path);
    std::string first, second, third;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, poller.LogLines()[0]);
    EXPECT_EQ(second, poller.LogLines()[1]);
    // Two polls give two lines; a third read must fail, so the file holds no extra or blank line
    // at its end.
    EXPECT_FALSE(std::getline(in, third));
    std::filesystem::remove(path);
    // The folder does not exist, so opening fails. The message is checked up to the error, whose
    // text depends on the system.
    EXPECT_FALSE(poller.SaveLog("/nonexistent-folder/log.txt"));
    EXPECT_EQ(prompt.LastText().rfind("Unable to open /nonexistent-folder/log.txt, error ", 0), 0u);
}
