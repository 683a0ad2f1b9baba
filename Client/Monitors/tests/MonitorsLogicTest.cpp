// The monitors' arithmetic and tables: counter catalogues against the register map, reservations,
// rates over the newest three samples, traffic figures and the Tsi57x counter set-up word.
#include "CounterCatalogue.h"
#include "CounterSamples.h"
#include "PerfCounterRegistry.h"
#include "TraceColors.h"
#include "TrafficFigures.h"
#include "Tsi578PerfMonLogic.h"

#include <gtest/gtest.h>

TEST(CounterCatalogueTest, FamiliesHaveTheirPortsCountersAndControlRegisters)
{
    struct Case
    {
        uint16_t device;
        const char* title;
        size_t ports, counters, controls;
        int counter;
        int port;
        uint32_t offset;
    } cases[] = {
        {0x0310, "IDT 70K2000 PPS Performance Monitor", 22, 4, 0, 2, 21, 0xF41518},
        {0x035A, "IDT 80KSW0001 PPS Performance Monitor", 12, 8, 0, 7, 0, 0xF4002C},
        {0x035B, "IDT 80KSW0002 CPS-16 Performance Monitor", 16, 11, 0, 10, 15, 0xF40F3C},
        {0x0374, "IDT CPS/VPS-1848 Performance Monitor", 18, 22, 18, 16, 5, 0xF40550},
        {0x0375, "IDT CPS-1432 Performance Monitor", 14, 22, 14, 21, 13, 0xF40DCC},
        {0x0377, "IDT VPS-1616 Performance Monitor", 16, 44, 16, 42, 0, 0xF400C8},
        {0x0377, "IDT VPS-1616 Performance Monitor", 16, 44, 16, 43, 1, 0xF401CC},
        {0x04F0, "IDT 80KSBR200 Serial Buffer Performance Monitor", 0, 6, 0, 5, 0, 0x1860C},
        {0x0320, "IDT 80HFC1000 Performance Monitor", 0, 6, 0, 0, 0, 0x185DC},
    };
    for (const Case& c : cases)
    {
        const CounterCatalogue catalogue = CounterCatalogue::ForDevice(0x0038, c.device);
        EXPECT_EQ(catalogue.title, c.title);
        EXPECT_EQ(catalogue.ports.size(), c.ports) << c.title;
        EXPECT_EQ(catalogue.counters.size(), c.counters) << c.title;
        EXPECT_EQ(catalogue.controls.size(), c.controls) << c.title;
        ASSERT_LT(size_t(c.counter), catalogue.counters.size());
        EXPECT_EQ(catalogue.counters[c.counter].offsets.at(c.port), c.offset) << c.title;
    }
    const CounterCatalogue cps1848 = CounterCatalogue::ForDevice(0x0038, 0x0374);
    EXPECT_EQ(cps1848.controls[5], 0xF40504u);
    EXPECT_EQ(cps1848.enableMask, 0x04000000u);
    EXPECT_EQ(cps1848.counters[16].name, "VC0 Packets Received");
    EXPECT_EQ(cps1848.ports[17], "Port 17");
    const CounterCatalogue vps = CounterCatalogue::ForDevice(0x0038, 0x0377);
    EXPECT_EQ(vps.counters[21].name, "VC1 ACKs Transmitted");
    EXPECT_EQ(vps.counters[42].name, "VC5 CRC Limit Packets Dropped");
    EXPECT_EQ(vps.counters[43].name, "Congestion Retries");
    EXPECT_TRUE(CounterCatalogue::ForDevice(0x000D, 0x0374).title.empty());
    EXPECT_TRUE(CounterCatalogue::ForDevice(0x0038, 0x1234).counters.empty());
}

TEST(PerfCounterRegistryTest, ReservationsAcrossOwners)
{
    CPerfCounterRegistry registry;
    int a = 0, b = 0;
    const CPerfCounterRegistry::Reservation mine{3, 5, 0xF40550, &a};
    const CPerfCounterRegistry::Reservation theirs{3, 5, 0xF40550, &b};
    EXPECT_FALSE(registry.Reserve(mine));
    EXPECT_FALSE(registry.Reserve(mine)) << "kept once";
    EXPECT_EQ(registry.Size(), 1u);
    EXPECT_TRUE(registry.Reserve(theirs)) << "held by another, kept all the same";
    EXPECT_EQ(registry.Size(), 2u);
    EXPECT_TRUE(registry.IsHeldByOther(mine));
    EXPECT_FALSE(registry.IsHeldByOther({3, 6, 0xF40650, &a}));
    EXPECT_FALSE(registry.IsHeldByOther({4, 5, 0xF40550, &a})) << "another switch";
    EXPECT_TRUE(registry.IsPortHeldByOther(3, 5, &a));
    EXPECT_FALSE(registry.IsPortHeldByOther(3, 4, &a));
    EXPECT_TRUE(registry.Release(theirs));
    EXPECT_FALSE(registry.Release(theirs));
    EXPECT_FALSE(registry.IsHeldByOther(mine));
    registry.Reserve({3, 7, 0xF4071C, &a});
    EXPECT_TRUE(registry.ReleaseAllOf(&a));
    EXPECT_FALSE(registry.ReleaseAllOf(&a));
    EXPECT_EQ(registry.Size(), 0u);
}

TEST(CounterSamplesTest, RatesOverTheNewestThreeSamples)
{
    struct Case
    {
        std::vector<std::pair<uint64_t, uint32_t>> samples; // after the priming one
        double rate;
    } cases[] = {
        {{}, 0},
        {{{100, 1000000}}, 100},
        {{{100, 1000000}, {300, 1000000}}, 200},
        {{{100, 1000000}, {200, 1000000}, {300, 1000000}, {900, 1000000}}, (200 + 300 + 900) / 3.0},
        {{{50, 0}}, 0},                                               // no time elapsed
        {{{0xFFFFFFFF, 1000000}, {0xFFFFFFFF, 1000000}}, 0xFFFFFFFF}, // sums beyond 32 bits
    };
    for (const Case& c : cases)
    {
        CCounterSamples samples;
        samples.Add(12345, 999); // primes: kept nowhere
        for (auto [count, elapsed] : c.samples)
            samples.Add(count, elapsed);
        EXPECT_DOUBLE_EQ(samples.Rate(), c.rate) << c.samples.size();
    }
    CCounterSamples samples;
    samples.Add(0, 0);
    samples.Add(10, 1000);
    samples.Restart();
    EXPECT_TRUE(samples.Priming());
    EXPECT_EQ(samples.Length(), 0);
    EXPECT_EQ(CCounterSamples::Delta(0x10, 0xFFFFFFF0), 0x20u);
}

TEST(TrafficFiguresTest, SizePayloadEfficiencyAndUtilisation)
{
    struct Case
    {
        uint64_t packets, bytes, elapsedUs;
        bool tsi500;
        double capacity;
        double rate, payload, efficiency, utilisation;
    } cases[] = {
        {10, 1400, 1000000, false, 500, 10, 128, 100 * 0.8 * 1024 / (1024 + 185), 100 * 128 * 10 / 500e6},
        {10, 1410, 1000000, true, 500, 10, 125, 100 * 1000.0 / (1000 + 160), 100 * 125 * 10 / 500e6},
        {0, 0, 1000000, false, 500, 0, 0, 0, 0},
        {10, 80, 1000000, false, 500, 10, 0, 0, 0}, // smaller than a header: no payload
        {10, 1400, 0, false, 500, 0, 128, 100 * 0.8 * 1024 / (1024 + 185), 0},
        {10, 1400, 1000000, false, 0, 10, 128, 100 * 0.8 * 1024 / (1024 + 185), 0},
    };
    for (const Case& c : cases)
    {
        const TrafficFigures f =
            TrafficFigures::Compute(c.packets, c.bytes, c.elapsedUs, c.tsi500, c.capacity);
        EXPECT_DOUBLE_EQ(f.packetRate, c.rate);
        EXPECT_DOUBLE_EQ(f.payload, c.payload);
        EXPECT_DOUBLE_EQ(f.efficiency, c.efficiency);
        EXPECT_DOUBLE_EQ(f.utilisation, c.utilisation);
    }
}

TEST(Tsi578SetupTest, ControlWordOfACounter)
{
    EXPECT_EQ(CTsi578PerfMonLogic::SetupBits(4, true, {true, false, true, false}), 0x5103);
    EXPECT_EQ(CTsi578PerfMonLogic::Programmed(0xAAAAAAAA, 3, 0x5103), 0xAAAA5103u);
    EXPECT_EQ(CTsi578PerfMonLogic::Programmed(0xAAAAAAAA, 2, 0x5103), 0x5103AAAAu);
    EXPECT_EQ(CTsi578PerfMonLogic::ControlRegister(2, 3), 0x13224u);
    EXPECT_EQ(CTsi578PerfMonLogic::CounterRegister(2, 3), 0x1324Cu);
    EXPECT_EQ(CTsi578PerfMonLogic::SetupBits(9, false, {}), 0x0000) << "event codes are three bits";
}

TEST(TraceColorsTest, CycleOfTenAfterBlack)
{
    EXPECT_EQ(TraceColor(0), 0x000000u);
    EXPECT_EQ(TraceColor(1), 0x00FFFFu);
    EXPECT_EQ(TraceColor(10), 0xFFFF80u);
    EXPECT_EQ(TraceColor(11), 0x00FFFFu);
    EXPECT_EQ(TraceColor(50), 0xFFFF80u);
}
