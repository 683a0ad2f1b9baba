// The automation methods' checks, texts and status handling, before any target access.
#include "Automation.h"
#include "BusyScope.h"
#include "FakeAutomationHost.h"
#include "StatusText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using V = AutomationValue;
using Bytes = std::vector<uint8_t>;
using Halves = std::vector<int16_t>;
using Words = std::vector<int32_t>;

// A PE address: local port 0, destination ID 5, hop count 0.
std::vector<V> Pe(std::vector<V> rest)
{
    std::vector<V> args{uint8_t{0}, uint32_t{5}, uint8_t{0}};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

// A RapidIO data address: local port 0, destination ID 5, address 0:0.
std::vector<V> Data(std::vector<V> rest)
{
    std::vector<V> args{uint8_t{0}, uint32_t{5}, uint32_t{0}, uint32_t{0}};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

struct CheckCase
{
    const char* method;
    std::vector<V> args;
    int32_t status;
    const char* text;
};

class AutomationChecks : public ::testing::Test
{
protected:
    FakeAutomationHost m_host;
    CAutomation m_automation{m_host};
};

TEST_F(AutomationChecks, EachCheckRefusesWithItsStatusAndText)
{
    const std::string invalid = "In invalid parameter was specified, ";
    const std::vector<CheckCase> cases = {
        {"SetMaintReadPriority", {uint32_t{3}}, -39, "Invalid priority.  Must be 0, 1, or 2."},
        {"SetMaintWritePriority", {uint32_t{7}}, -39, "Invalid priority.  Must be 0, 1, or 2."},
        {"MaintWrite", Pe({uint32_t{0x60}, uint32_t{11}, Words(10), uint32_t{4}}), -39,
         "VARIANT array size does not match word count."},
        {"MaintWrite8", Pe({uint32_t{0x60}, uint32_t{3}, Bytes(2)}), -39,
         "VARIANT array size does not match byte count."},
        {"MaintWrite16", Pe({uint32_t{0x60}, uint32_t{3}, Halves(2)}), -39,
         "VARIANT array size does not match word count."},
        {"PutRoutingTable",
         {uint16_t{0}, uint16_t{0}, uint8_t{0}, uint32_t{5}, uint8_t{0}, uint8_t{0xFF}, uint32_t{3},
          Halves(5), false},
         -39,
         "VARIANT array size does not match NumEntries value."},
        {"DataRead", Data({uint32_t{3}, uint32_t{3}, uint32_t{8}}), -39,
         "Invalid priority.  Must be 0, 1, or 2."},
        {"DataRead", Data({uint32_t{1}, uint32_t{2}, uint32_t{8}}), -39, "Invalid XferType.  Must be 3."},
        {"DataWrite",
         {uint8_t{0}, uint32_t{5}, uint32_t{0}, uint32_t{0}, uint32_t{1}, uint32_t{0}, Bytes(4), uint32_t{8}},
         -39,
         "VARIANT array size does not match byte count."},
        {"DataWrite",
         {uint8_t{0}, uint32_t{5}, uint32_t{0}, uint32_t{0}, uint32_t{1}, uint32_t{3}, Bytes(8), uint32_t{8}},
         -39,
         "Invalid priority.  Must be 0, 1, or 2."},
        {"DataWrite",
         {uint8_t{0}, uint32_t{5}, uint32_t{0}, uint32_t{0}, uint32_t{3}, uint32_t{0}, Bytes(8), uint32_t{8}},
         -39,
         "Invalid XferType.  Must be 0, 1 or 2."},
        {"MessageSend",
         {uint8_t{0}, uint32_t{5}, uint32_t{0}, false, uint32_t{0}, Bytes(12), uint32_t{0}, uint32_t{12}},
         -39,
         "Invalid TotalByteCount.  Must be a multiple of 8 bytes."},
        {"MessageSend",
         {uint8_t{0}, uint32_t{5}, uint32_t{0}, false, uint32_t{0}, Bytes(264), uint32_t{0}, uint32_t{264}},
         -39,
         "Invalid TotalByteCount.  Max allowed is 256."},
        {"MessageSend",
         {uint8_t{0}, uint32_t{5}, uint32_t{0}, true, uint32_t{0}, Bytes(264), uint32_t{0}, uint32_t{264}},
         -39,
         "Invalid PacketByteCount.  Must be >0 and <=256."},
        {"MessageSend",
         {uint8_t{0}, uint32_t{5}, uint32_t{0}, true, uint32_t{0}, Bytes(264), uint32_t{12}, uint32_t{264}},
         -39,
         "Invalid PacketByteCount.  Must be a multiple of 8 bytes."},
        {"MessageSend",
         {uint8_t{0}, uint32_t{5}, uint32_t{0}, true, uint32_t{0}, Bytes(264), uint32_t{16}, uint32_t{264}},
         -39,
         "Incompatible Total/PacketByteCount.  Total must be <= Packet*16."},
        {"MessageSend",
         {uint8_t{0}, uint32_t{5}, uint32_t{5}, false, uint32_t{0}, Bytes(8), uint32_t{0}, uint32_t{8}},
         -39,
         "Invalid priority.  Must be 0, 1, or 2."},
        {"MessageSend",
         {uint8_t{0}, uint32_t{5}, uint32_t{0}, false, uint32_t{0}, Bytes(8), uint32_t{0}, uint32_t{16}},
         -39,
         "VARIANT array size does not match TotalByteCount."},
        {"DoorbellSend",
         {uint8_t{0}, uint32_t{5}, uint32_t{3}, uint16_t{1}},
         -39,
         "Invalid priority.  Must be 0, 1, or 2."},
        {"MemoryRead",
         {uint32_t{0}, uint32_t{0}, uint32_t{1}, uint32_t{3}},
         -39,
         "Invalid WordSize.  Must be 1, 2 or 4."},
        {"MemoryWrite",
         {uint32_t{0}, uint32_t{0}, uint32_t{1}, uint32_t{8}, Bytes(1)},
         -39,
         "Invalid WordSize.  Must be 1, 2, or 4."},
        {"MemoryWrite",
         {uint32_t{0}, uint32_t{0}, uint32_t{1}, uint32_t{1}, Words(1)},
         -39,
         "Invalid VARIANT type.  Expected (VT_BYREF | VT_ARRAY | VT_I1)."},
        {"MemoryWrite",
         {uint32_t{0}, uint32_t{0}, uint32_t{1}, uint32_t{2}, Bytes(2)},
         -39,
         "Invalid VARIANT type.  Expected (VT_BYREF | VT_ARRAY | VT_I2)."},
        {"MemoryWrite",
         {uint32_t{0}, uint32_t{0}, uint32_t{1}, uint32_t{4}, Halves(2)},
         -39,
         "Invalid VARIANT type.  Expected (VT_BYREF | VT_ARRAY | VT_I4)."},
        {"MemoryWrite",
         {uint32_t{0}, uint32_t{0}, uint32_t{3}, uint32_t{4}, Words(2)},
         -39,
         "VARIANT array size does not match word count."},
        {"MemoryViewerOpen",
         {uint32_t{0}, uint32_t{0}, uint32_t{0}, uint32_t{4097}, false, uint32_t{4}, false, uint32_t{4}},
         -39,
         "Invalid NumBytes.  Max allowed is 4096."},
        {"FlashWrite",
         {uint32_t{0}, uint32_t{0}, uint32_t{16}, Bytes(15)},
         -39,
         "VARIANT array size does not match byte count."},
        {"SetOstrel", {uint32_t{212}, Bytes(211)}, -39, "VARIANT array size does not match byte count."},
        {"EnableProbe",
         {uint8_t{4}, uint32_t{0}, uint32_t{0}, uint32_t{0}, uint32_t{0}, uint32_t{0}, uint32_t{0}, false},
         -39,
         "Invalid mode.  Must be 1, 2 or 3."},
        // A wrong argument list and an unknown name.
        {"FlashRead", {uint32_t{0}, uint32_t{16}}, -39, "The arguments do not match the method's inputs."},
        {"MaintRead", Pe({uint32_t{0}, uint32_t{1}, uint8_t{4}}), -39,
         "The arguments do not match the method's inputs."},
        {"NoSuchMethod", {}, -39, "There is no such method."},
    };
    for (const CheckCase& c : cases)
    {
        const AutomationResult result = m_automation.Invoke(c.method, c.args);
        EXPECT_EQ(result.status, c.status) << c.method << " " << c.text;
        EXPECT_EQ(result.failure, AutomationFailure::InvalidParameter) << c.method;
        EXPECT_EQ(result.text, invalid + c.text) << c.method;
    }
}

TEST_F(AutomationChecks, SizesBeyondTheBoundAndShortSettingsBlocksAreAllocationFailures)
{
    const std::string text = "A memory allocation error occured within Tarnwick";
    const std::vector<std::pair<const char*, std::vector<V>>> cases = {
        {"MaintRead", Pe({uint32_t{0}, uint32_t{0xFFFFFFFF}, uint32_t{4}})},
        {"MaintRead8", Pe({uint32_t{0}, uint32_t{0xFFFFFFFF}})},
        {"MemoryRead", {uint32_t{0}, uint32_t{0}, uint32_t{0x80000000}, uint32_t{4}}},
        {"FlashRead", {uint32_t{0}, uint32_t{0}, uint32_t{0xFFFFFFFF}}},
        {"DataRead", Data({uint32_t{3}, uint32_t{0}, uint32_t{0xFFFFFFFF}})},
        {"GetOstrel", {uint32_t{211}}},
        {"SetOstrel", {uint32_t{100}, Bytes(300)}},
    };
    for (const auto& [method, args] : cases)
    {
        const AutomationResult result = m_automation.Invoke(method, args);
        EXPECT_EQ(result.status, -40) << method;
        EXPECT_EQ(result.failure, AutomationFailure::Allocation) << method;
        EXPECT_EQ(result.text, text) << method;
    }
}

TEST_F(AutomationChecks, NotConnectedIsRememberedUntilTheNextFailure)
{
    m_host.connected = false;
    const AutomationResult refused = m_automation.Invoke("GetMaintReadPriority", {});
    EXPECT_EQ(refused.status, -38);
    EXPECT_EQ(refused.failure, AutomationFailure::NotConnected);
    EXPECT_EQ(refused.text, "Tarnwick is not connected to a host PE");
    // A later success leaves the last status as it was.
    EXPECT_FALSE(m_automation.Invoke("EnableLogging", {true}).Failed());
    EXPECT_EQ(std::get<int32_t>(m_automation.Invoke("GetLastError", {}).value), 38);
    EXPECT_EQ(std::get<std::string>(m_automation.Invoke("GetLastErrorString", {}).value),
              "Tarnwick is not connected to a host PE");
    // Methods that need no connection still answer.
    EXPECT_FALSE(std::get<bool>(m_automation.Invoke("IsConnected", {}).value));
}

TEST_F(AutomationChecks, FreshObjectHasNoErrorAndLoggingReturnsThePreviousFlag)
{
    EXPECT_EQ(std::get<int32_t>(m_automation.Invoke("GetLastError", {}).value), 0);
    EXPECT_EQ(std::get<std::string>(m_automation.Invoke("GetLastErrorString", {}).value), "No Error");
    EXPECT_FALSE(std::get<bool>(m_automation.Invoke("EnableLogging", {true}).value));
    EXPECT_TRUE(std::get<bool>(m_automation.Invoke("EnableLogging", {true}).value));
}

TEST_F(AutomationChecks, PrioritiesBelongToEachObject)
{
    CAutomation other(m_host);
    EXPECT_TRUE(std::get<bool>(m_automation.Invoke("SetMaintReadPriority", {uint32_t{2}}).value));
    EXPECT_EQ(std::get<uint32_t>(m_automation.Invoke("GetMaintReadPriority", {}).value), 2u);
    EXPECT_EQ(std::get<uint32_t>(other.Invoke("GetMaintReadPriority", {}).value), 0u);
    m_automation.Invoke("SetMaintWritePriority", {uint32_t{9}});
    EXPECT_EQ(std::get<int32_t>(other.Invoke("GetLastError", {}).value), 0);
}

TEST_F(AutomationChecks, CallsWhileTheGateIsShutAnswerBusyAndTouchNothing)
{
    const CBusyScope busy;
    const AutomationResult result =
        m_automation.Invoke("MaintRead", Pe({uint32_t{0x60}, uint32_t{1}, uint32_t{4}}));
    EXPECT_EQ(result.failure, AutomationFailure::Busy);
    EXPECT_EQ(result.status, -65);
    EXPECT_EQ(result.text,
              "Already on/running, Tarnwick is busy with another operation; try again when it has ended.");
    EXPECT_EQ(m_automation.Invoke("MapToClipboard", {}).failure, AutomationFailure::Busy);
    EXPECT_EQ(m_automation.Invoke("WriteToLog", {std::string("x")}).failure, AutomationFailure::Busy);
    EXPECT_EQ(m_host.copies, 0);
    // The object's own state still answers, so the client can learn why.
    EXPECT_EQ(std::get<int32_t>(m_automation.Invoke("GetLastError", {}).value), 65);
}

TEST_F(AutomationChecks, NodesOfTheMap)
{
    m_host.AddPE(CPEPrimitive::kSwitch);
    m_host.AddPE(CPEPrimitive::kProcessor | CPEPrimitive::kMemory, true);
    m_host.AddPE(CPEPrimitive::kNull);
    const AutomationResult list = m_automation.Invoke("GetNodeList", {});
    EXPECT_EQ(std::get<Words>(list.value), (Words{0x00000002, 0x00020020}));
    // The deleted PE and IDs past the list are not found; a Null PE has no destination ID.
    EXPECT_EQ(m_automation.Invoke("GetHopCountForNode", {uint32_t{1}}).status, -10000);
    EXPECT_EQ(m_automation.Invoke("GetHopCountForNode", {uint32_t{7}}).text, "Node not found");
    EXPECT_EQ(m_automation.Invoke("GetDestIDForNode", {uint32_t{2}}).status, -10000);
    // A map without a connected host.
    EXPECT_EQ(m_automation.Invoke("GetHopCountForNode", {uint32_t{0}}).status, -38);
}

TEST_F(AutomationChecks, HostHasNoRouteToItself)
{
    CPEPrimitive& host = m_host.AddPE(CPEPrimitive::kProcessor);
    host.IsProbeHost = true;
    host.IsConnected = true;
    host.ShortDestID = 0x12;
    EXPECT_EQ(std::get<uint32_t>(m_automation.Invoke("GetHopCountForNode", {uint32_t{0}}).value), 0u);
    EXPECT_EQ(std::get<uint32_t>(m_automation.Invoke("GetDestIDForNode", {uint32_t{0}}).value), 0x12u);
}

TEST_F(AutomationChecks, MemoryViewerAndCaptureMethods)
{
    m_host.AddPE(CPEPrimitive::kProcessor);
    const std::vector<V> open{uint32_t{0}, uint32_t{1}, uint32_t{0x100}, uint32_t{4096}, true,
                              uint32_t{2}, true,        uint32_t{8}};
    EXPECT_TRUE(std::get<bool>(m_automation.Invoke("MemoryViewerOpen", open).value));
    EXPECT_EQ(m_host.openedFor, 0);
    EXPECT_EQ(m_host.opened.addressHigh, 1u);
    EXPECT_EQ(m_host.opened.addressLow, 0x100u);
    EXPECT_EQ(m_host.opened.wordSize, 2u);
    EXPECT_EQ(m_host.opened.columns, 8u);
    EXPECT_TRUE(m_host.opened.bigEndian);
    EXPECT_EQ(m_automation.Invoke("MemoryViewerClose", {uint32_t{3}}).status, -10000);
    m_host.hasViewer = false;
    const AutomationResult absent = m_automation.Invoke("MemoryViewerClose", {uint32_t{0}});
    EXPECT_EQ(absent.failure, AutomationFailure::NotAvailable);
    EXPECT_EQ(absent.text, "Feature not yet supported, The memory viewer is not available in this Tarnwick.");
    // Nothing is captured yet; a frame that cannot make the set-up answers FALSE.
    const AutomationResult capture = m_automation.Invoke("DisableProbe", {});
    EXPECT_EQ(capture.status, -66);
    EXPECT_EQ(capture.text, StatusCodeToText(-66) + ", Unable to disable probe.");
    m_host.canShowCapture = false;
    EXPECT_EQ(std::get<bool>(m_automation.Invoke("DisableProbe", {}).value), false);
}
} // namespace
