// The packet trace and filter tool against the simulated CPS1848 on loopback: comparators matching the
// host's maintenance requests as the switch forwards them, counted, traced and filtered.
#include "IDT_Gen2_PacketTraceDlgLogic.h"
#include "LaneTestSupport.h"
#include "PerfCounterRegistry.h"
#include "RioHal.h"

#include <gtest/gtest.h>

namespace
{
using Logic = CIDT_Gen2_PacketTraceDlgLogic;
constexpr uint32_t kDeviceControl = 0xF2000C;
constexpr int32_t kHostPort = 0; // the host's requests enter the switch here
constexpr int32_t kTrace1 = 0, kTrace2 = 1, kFilter1 = 4;

class PacketTraceTest : public LaneFixture
{
protected:
    CPerfCounterRegistry registry;
    std::unique_ptr<Logic> trace;
    const int monitor = 0; // stands for a performance monitor's window

    void SetUp() override
    {
        LaneFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(Discover());
        trace = std::make_unique<Logic>(Hal(), model, connected, registry);
        trace->SetTarget(SwitchID(), true);
        trace->TracePorts();
        // Routes through the switch to two endpoints and back to the host.
        const std::pair<uint32_t, uint8_t> routes[] = {
            {EndpointID("ep1"), 1}, {EndpointID("ep2"), 5}, {EndpointID("host"), 0}};
        for (const auto& [id, port] : routes)
            ASSERT_EQ(
                Hal().RouteAddEntry(0x0038, 0x0374, 0, 0xFF, 0, 0xFF, static_cast<uint16_t>(id), port, 3, 0),
                0);
    }
    uint32_t EndpointID(const char* name)
    {
        return Fabric([&](CSimFabric& f) { return f.PE(*f.FindPE(name)).BaseID(false); });
    }
    // Comparator k matches the destination ID only.
    void MatchDestination(int32_t k, uint32_t id)
    {
        std::array<uint8_t, Logic::kComparedBytes> value{}, mask{};
        value[2] = static_cast<uint8_t>(id);
        mask[2] = 0xFF;
        trace->SelectComparator(k);
        trace->SetComparatorEnabled(k, true);
        trace->SetCompared(value, mask);
    }
    int32_t ReadFrom(uint32_t id)
    {
        uint32_t value = 0;
        return Hal().MaintRead(0, id, 1, 0x60, &value, 1, 4, 2);
    }
};
} // namespace

TEST(PacketTraceRegisters, DeviceControlAndCounterOffsets)
{
    EXPECT_EQ(Logic::DeviceControlValue(0xFFFFFFFF, 5, 0), 0xFFFEFFCBu);
    EXPECT_EQ(Logic::DeviceControlValue(0x00000000, 17, 1), 0x00018022u);
    // As the performance monitors' catalogue names them: Trace Match 1 at 20h, Filter Match 4 at 3Ch.
    EXPECT_EQ(Logic::CounterOffset(0), 0x20u);
    EXPECT_EQ(Logic::CounterOffset(7), 0x3Cu);
    EXPECT_EQ(Logic::CounterOffset(Logic::kPortWriteColumn), 0x40u);
}

TEST_F(PacketTraceTest, CountsExactlyTheMatchingPacketsThenFiltersThem)
{
    const uint32_t ep1 = EndpointID("ep1"), ep2 = EndpointID("ep2");
    MatchDestination(0, ep1);
    trace->ClickBox(kTrace1, kHostPort, true);
    trace->Play();
    ASSERT_EQ(trace->State(), Logic::RunState::Running) << prompt.LastText();
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(ReadFrom(ep1), 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(ReadFrom(ep2), 0);
    ASSERT_TRUE(trace->Tick());
    EXPECT_EQ(trace->Total(kTrace1, kHostPort), 5u);
    // The counters clear when read: a second tick adds nothing.
    ASSERT_TRUE(trace->Tick());
    EXPECT_EQ(trace->Total(kTrace1, kHostPort), 5u);
    const uint32_t sw = Switch();
    EXPECT_EQ(Fabric([&](CSimFabric& f)
                     { return static_cast<CSimCpsSwitch*>(f.PE(sw).Family())->PacketGen()->Traced(); }),
              5u);

    // Filter on while running: the comparator is applied at once and the matching requests are lost.
    trace->ClickBox(kFilter1, kHostPort, true);
    EXPECT_NE(ReadFrom(ep1), 0);
    EXPECT_NE(ReadFrom(ep1), 0);
    EXPECT_EQ(ReadFrom(ep2), 0);
    ASSERT_TRUE(trace->Tick());
    EXPECT_EQ(trace->Total(kFilter1, kHostPort), 2u);
    EXPECT_EQ(trace->Total(kTrace1, kHostPort), 7u);

    trace->Stop();
    EXPECT_EQ(trace->State(), Logic::RunState::Stopped);
    EXPECT_EQ(Register(kDeviceControl) & 0x8000, 0u);
    EXPECT_EQ(ReadFrom(ep1), 0);
    trace->ResetAll();
    EXPECT_EQ(trace->Total(kTrace1, kHostPort), 0u);
}

TEST_F(PacketTraceTest, PlayChangesOnlyItsOwnPortOperationBits)
{
    const uint32_t portOps1 = 0xF40104;
    ASSERT_EQ(Target().Write(portOps1, (1u << 19) | (1u << 21) | (1u << 14)), 0);
    ASSERT_EQ(Target().Write(kDeviceControl, 0xFFFFFFFF & ~(1u << 28)), 0);
    MatchDestination(1, 0x10);
    trace->ClickBox(kTrace2, 1, true);
    trace->SelectTracePort(5);
    trace->Play();
    ASSERT_EQ(trace->State(), Logic::RunState::Running) << prompt.LastText();
    EXPECT_EQ(Register(portOps1), (1u << 19) | (1u << 21) | (1u << 10) | (1u << 26));
    EXPECT_EQ(Register(kDeviceControl), 0xEFFEFFCBu);
    // While running, the trace port changes in Device Control at once.
    trace->SelectTracePort(9);
    EXPECT_EQ(Register(kDeviceControl) & 0x3E, 9u << 1);

    // An edit while running waits for Update Target, which writes the comparator to every usable port
    // with a box checked.
    MatchDestination(1, 0x44);
    EXPECT_TRUE(trace->UpdatePending());
    EXPECT_EQ(Register(0xE40128) & 0xFF00, 0x1000u); // port 1, comparator 2: still the old ID
    trace->UpdateTarget();
    EXPECT_FALSE(trace->UpdatePending());
    EXPECT_EQ(Register(0xE40128) & 0xFF00, 0x4400u);
    EXPECT_EQ(Register(portOps1) & (1u << 10), 1u << 10);
}

TEST_F(PacketTraceTest, ADisabledComparatorWritesZerosAndCountsNothing)
{
    MatchDestination(0, 0x20);
    MatchDestination(1, 0x30);
    trace->SetComparatorEnabled(1, false);
    trace->ClickBox(kTrace1, kHostPort, true);
    trace->ClickBox(kTrace2, kHostPort, true);
    EXPECT_FALSE(trace->BoxEnabled(kTrace2, kHostPort));
    EXPECT_FALSE(trace->CounterEnabled(kTrace2, kHostPort));
    EXPECT_TRUE(trace->CounterEnabled(kTrace1, kHostPort));
    trace->Play();
    ASSERT_EQ(trace->State(), Logic::RunState::Running) << prompt.LastText();
    EXPECT_EQ(Register(0xE40000 + 0x14), 0x0000FF00u); // comparator 1's first mask word
    for (uint32_t word = 0; word < 10; ++word)
        EXPECT_EQ(Register(0xE40028 + 4 * word), 0u) << word;
    EXPECT_EQ(Register(0xF40004) & (1u << 10), 0u);
}

TEST_F(PacketTraceTest, AMonitorsCounterIsSharedThroughTheReservations)
{
    // The reservation a performance monitor makes for Trace Match Counter 1 of the switch's port 0.
    ASSERT_FALSE(registry.Reserve({SwitchID(), 0, 0x20, &monitor}));
    MatchDestination(0, 0x20);
    trace->ClickBox(kTrace1, kHostPort, true);
    prompt.QueueAnswer(IDYES);
    trace->Play();
    EXPECT_EQ(prompt.LastText().rfind("A performance monitor is currently configured", 0), 0u);
    EXPECT_EQ(trace->State(), Logic::RunState::Paused);
    EXPECT_TRUE(registry.IsHeldByOther({SwitchID(), 0, 0x20, &monitor}));
    // The tool is programmed all the same; pausing only stops its reads, which would clear the counter.
    EXPECT_NE(Register(kDeviceControl) & 0x8000, 0u);

    prompt.QueueAnswer(IDNO);
    trace->Play();
    EXPECT_EQ(trace->State(), Logic::RunState::Running);

    trace->Close();
    EXPECT_EQ(trace->State(), Logic::RunState::Stopped);
    EXPECT_EQ(Register(kDeviceControl) & 0x8000, 0u);
    EXPECT_EQ(registry.Size(), 1u);
    EXPECT_FALSE(registry.IsHeldByOther({SwitchID(), 0, 0x20, &monitor}));
}

TEST_F(PacketTraceTest, UsablePortsAreTheTrainedOnes)
{
    std::vector<int32_t> ports = trace->TracePorts();
    EXPECT_EQ(ports, (std::vector<int32_t>{0, 1, 5, 9}));
    SetLink(5, false);
    trace->SelectTracePort(5);
    trace->SetTarget(SwitchID(), true);
    ports = trace->TracePorts();
    EXPECT_EQ(ports, (std::vector<int32_t>{0, 1, 9}));
    EXPECT_EQ(trace->TracePort(), 0);
    EXPECT_FALSE(trace->BoxEnabled(kTrace1, 5));

    model.ActivePEs.FindByID(SwitchID())->NumLocalPorts = 0;
    connected = false;
    trace->SetTarget(SwitchID(), true);
    EXPECT_TRUE(trace->TracePorts().empty());
    EXPECT_EQ(prompt.LastText(), Logic::kNoTrainedPorts);
    trace->Play();
    EXPECT_EQ(prompt.BeepCount(), 1);
    EXPECT_EQ(trace->State(), Logic::RunState::Stopped);
}

TEST_F(PacketTraceTest, ComparatorsKeepTheirValueAndMaskAcrossSwitches)
{
    CRIOPacket& p = trace->Packet();
    trace->SetComparatorEnabled(0, true);
    trace->SetComparatorEnabled(1, true);
    trace->SelectComparator(0);
    p.SetFormat(5, 1); // an NWRITE with 16-bit IDs: wide fields whose masks must survive a reload
    p.Field(kFieldTransaction).SetValue(4);
    p.Field(kFieldSize).SetValue(11);
    p.Field(kFieldDestId16).SetValue(0xBEEF);
    p.Field(kFieldDestId16).SetMask(0xFF00);
    trace->PacketChanged();
    trace->SetDataMask({0xF0, 0x0F});
    trace->SetDataValue({0x12, 0x34});
    const Logic::Comparator first = trace->GetComparator(0);
    EXPECT_EQ(first.value[2], 0xBE);
    EXPECT_EQ(first.mask[2], 0xFF);
    EXPECT_EQ(first.mask[3], 0x00);

    trace->SelectComparator(1);
    EXPECT_EQ(p.GetFType(), 8u); // comparator 2 still holds the starting maintenance packet
    trace->SelectComparator(0);
    EXPECT_EQ(p.GetFType(), 5u);
    EXPECT_EQ(p.Field(kFieldDestId16).GetMask(), 0xFF00u);
    std::vector<uint8_t> value, mask;
    ASSERT_TRUE(p.GetData(value, &mask));
    EXPECT_EQ(value[0], 0x12);
    EXPECT_EQ(mask[0], 0xF0);
    EXPECT_EQ(mask[1], 0x0F);
    trace->PacketChanged();
    const Logic::Comparator again = trace->GetComparator(0);
    EXPECT_TRUE(std::equal(first.value.begin(), first.value.end(), again.value.begin()));
    EXPECT_TRUE(std::equal(first.mask.begin(), first.mask.end(), again.mask.begin()));
    EXPECT_FALSE(trace->UpdatePending()); // stopped: nothing waits for the switch
}
