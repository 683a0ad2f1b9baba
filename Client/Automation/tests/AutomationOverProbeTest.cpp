// The automation methods end to end: target-access object, probe protocol over TCP, simulated probe and
// the simulated fabric behind it.
#include "Automation.h"
#include "FabricMaintTarget.h"
#include "FabricParser.h"
#include "FakeAutomationHost.h"
#include "ManualClock.h"
#include "RioRegisters.h"
#include "SimulatedProbeLink.h"
#include "TransactionLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// The probe's own device and a switch behind its port 0.
const char* const kFabric = R"(
pe host device=0x0001 vendor=0x006A host
pe sw device=0x0500 vendor=0x1234 ports=8 switch
link host:0 sw:0
)";

using V = AutomationValue;
using Words = std::vector<int32_t>;

class AutomationOverProbe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_probe.StartWithFabric(kFabric, m_target));
        // What the server can do decides whether probe memory may be used.
        ServerInfoRecord info;
        uint32_t mask = 0;
        ASSERT_EQ(m_probe.Hal().GetServerInfo(info, mask), 0);
    }

    template <typename Fn>
    auto Fabric(Fn fn)
    {
        return m_target->WithFabric(fn);
    }
    // The switch at hop 0.
    static std::vector<V> Switch(std::vector<V> rest)
    {
        std::vector<V> args{uint8_t{0}, uint32_t{0xFF}, uint8_t{0}};
        args.insert(args.end(), rest.begin(), rest.end());
        return args;
    }
    AutomationResult Call(const char* method, const std::vector<V>& args)
    {
        AutomationResult result = m_automation.Invoke(method, args);
        EXPECT_FALSE(result.Failed()) << method << ": " << result.text;
        return result;
    }

    SimulatedProbeLink m_probe;
    std::shared_ptr<CFabricMaintTarget> m_target;
    FakeAutomationHost m_host;
    CAutomation m_automation{m_host};
};

TEST_F(AutomationOverProbe, WritesTheFirstWordsAskedForAndReadsThemBack)
{
    const Words ten{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Call("MaintWrite", Switch({uint32_t{0x10000}, uint32_t{4}, ten, uint32_t{4}}));
    const Words back =
        std::get<Words>(Call("MaintRead", Switch({uint32_t{0x10000}, uint32_t{5}, uint32_t{4}})).value);
    EXPECT_EQ(back, (Words{1, 2, 3, 4, 0}));
    EXPECT_EQ(Fabric([](CSimFabric& f) { return f.PE(1).Read(0x1000C, 0); }), 4u);
    Call("MaintWrite16", Switch({uint32_t{0x104}, uint32_t{2}, std::vector<int16_t>{-2, 0x1234}}));
    EXPECT_EQ(
        std::get<std::vector<int16_t>>(Call("MaintRead16", Switch({uint32_t{0x104}, uint32_t{2}})).value),
        (std::vector<int16_t>{-2, 0x1234}));
    EXPECT_EQ(std::get<uint16_t>(Call("GetVendor", Switch({})).value), 0x1234);
    EXPECT_EQ(std::get<uint16_t>(Call("GetDevice", Switch({})).value), 0x0500);
}

// GetSwitchPortInfo reads the Switch Port Information CAR (14h) of the PE its three arguments address:
// the switch's eight ports and the port the request came in by.
TEST_F(AutomationOverProbe, GetSwitchPortInfoReadsThePEItsArgumentsAddress)
{
    Fabric(
        [](CSimFabric& f)
        {
            f.ClearTrace();
            return 0;
        });
    const uint32_t info =
        std::get<uint32_t>(Call("GetSwitchPortInfo", {uint8_t{0}, uint32_t{0x2A}, uint8_t{0}}).value);
    EXPECT_EQ((info >> 8) & 0xFF, 8u);
    EXPECT_EQ(info & 0xFF, 0u);
    const SimAccess access = Fabric([](CSimFabric& f) { return f.Trace().back(); });
    EXPECT_FALSE(access.bWrite);
    EXPECT_EQ(access.ulOffset, 0x14u);
    EXPECT_EQ(access.ulDestID, 0x2Au);
    EXPECT_EQ(access.ucHopCount, 0);
    EXPECT_EQ(access.lPE, 1);
    // One hop further there is nothing: the request is lost and the call fails.
    EXPECT_TRUE(m_automation.Invoke("GetSwitchPortInfo", {uint8_t{0}, uint32_t{0x2A}, uint8_t{1}}).Failed());
    EXPECT_EQ(Fabric([](CSimFabric& f) { return f.Trace().back().ucHopCount; }), 1);
}

TEST_F(AutomationOverProbe, SetResponseTimeoutWritesTheCallersValue)
{
    Call("SetResponseTimeout", Switch({uint32_t{0x00ABCD00}}));
    EXPECT_EQ(Fabric([](CSimFabric& f) { return f.PE(1).Read(RioReg::PortResponseTimeout, 0); }),
              0x00ABCD00u);
    const uint32_t previous =
        std::get<uint32_t>(Call("SetResponseTimeout", Switch({uint32_t{0x00001200}})).value);
    EXPECT_EQ(previous, 0x00ABCD00u);
}

TEST_F(AutomationOverProbe, AcquireDeviceLockWaitsAsLongAsAskedAndBreaksWhenAsked)
{
    Fabric(
        [](CSimFabric& f)
        {
            f.PE(1).SetLockHolder(0x0020);
            return 0;
        });
    CManualClock clock;
    const AutomationResult held =
        m_automation.Invoke("AcquireDeviceLock", Switch({uint16_t{0x0010}, uint16_t{3}, false}));
    EXPECT_TRUE(held.Failed());
    EXPECT_EQ(clock.SleptMs(), 3000u);
    const AutomationResult broken =
        m_automation.Invoke("AcquireDeviceLock", Switch({uint16_t{0x0010}, uint16_t{1}, true}));
    EXPECT_FALSE(broken.Failed()) << broken.text;
    EXPECT_EQ(Fabric([](CSimFabric& f) { return f.PE(1).LockHolder(); }), 0x0010);
}

TEST_F(AutomationOverProbe, ProbeMemoryInEachWordSize)
{
    Call("MemoryWrite", {uint32_t{0}, uint32_t{0x40}, uint32_t{2}, uint32_t{4}, Words{0x11223344, -1, 7}});
    const std::vector<uint8_t> bytes = m_probe.Probe().Memory().Read(0x40, 9);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11, 0xFF, 0xFF, 0xFF, 0xFF, 0}));
    const V halves = Call("MemoryRead", {uint32_t{0}, uint32_t{0x40}, uint32_t{2}, uint32_t{2}}).value;
    EXPECT_EQ(std::get<std::vector<int16_t>>(halves), (std::vector<int16_t>{0x3344, 0x1122}));
    const V single = Call("MemoryRead", {uint32_t{0}, uint32_t{0x43}, uint32_t{2}, uint32_t{1}}).value;
    EXPECT_EQ(std::get<std::vector<uint8_t>>(single), (std::vector<uint8_t>{0x11, 0xFF}));
}

TEST_F(AutomationOverProbe, EachAccessLeavesTheLogOffAndLogsOnlyWhenAsked)
{
    const std::filesystem::path log = m_probe.Folder() / "automation.log";
    Call("CreateLogFile", {log.string()});
    Call("MaintRead", Switch({uint32_t{0x60}, uint32_t{1}, uint32_t{4}}));
    Call("EnableLogging", {true});
    Call("WriteToLog", {std::string("note %s %n\n")});
    Call("MaintRead", Switch({uint32_t{0x60}, uint32_t{1}, uint32_t{4}}));
    EXPECT_FALSE(CTransactionLog::GetInstance().IsEnabled());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().rfind("note %s %n\n", 0), 0u) << text.str();
    EXPECT_NE(text.str().find("Succeeded"), std::string::npos) << text.str();
}

TEST_F(AutomationOverProbe, LogFileRefusesALinkAndSaysSo)
{
    const std::filesystem::path target = m_probe.Folder() / "precious.txt";
    std::ofstream(target) << "keep me\n";
    const std::filesystem::path link = m_probe.Folder() / "link.log";
    std::filesystem::create_symlink(target, link);
    const AutomationResult refused = m_automation.Invoke("CreateLogFile", {link.string()});
    EXPECT_EQ(refused.status, -39);
    EXPECT_NE(refused.text.find("regular file"), std::string::npos);
    EXPECT_EQ(m_automation.Invoke("CreateLogFile", {m_probe.Folder().string()}).status, -39);
    std::ifstream in(target);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "keep me");
}

TEST_F(AutomationOverProbe, FlashAndPortFlags)
{
    Call("FlashWrite", {uint32_t{0}, uint32_t{0x20}, uint32_t{3}, std::vector<uint8_t>{9, 8, 7, 6}});
    EXPECT_EQ(
        std::get<std::vector<uint8_t>>(Call("FlashRead", {uint32_t{0}, uint32_t{0x20}, uint32_t{4}}).value),
        (std::vector<uint8_t>{9, 8, 7, 0xFF}));
    const std::vector<bool> trained =
        std::get<std::vector<bool>>(Call("ArePortsTrained", {uint16_t{0x1234}, uint16_t{0x0500}, uint8_t{0},
                                                             uint32_t{0xFF}, uint8_t{0}, uint16_t{3}})
                                        .value);
    EXPECT_EQ(trained, (std::vector<bool>{true, false, false}));
}
} // namespace
