#pragma once

#include "AutomationArgs.h"
#include "AutomationMethod.h"
#include "AutomationResult.h"

#include <cstdint>
#include <string_view>
#include <vector>

class CAutomationHost;
class CPEPrimitive;
class CRioHal;
class CTransactionLog;

// One automation client's object: its read and write priorities, logging flag and last status, and the
// 74 methods over the target-access object and the main frame. Transports hand it a method and its
// arguments and carry back the result or the failure; every check and text is here. Used on the
// user-interface thread only.
class CAutomation
{
public:
    explicit CAutomation(CAutomationHost& host);

    // Arguments not matching the method's inputs in number and type fail with -39.
    AutomationResult Invoke(const AutomationMethod& method, const std::vector<AutomationValue>& args);
    // An unknown name fails with -39.
    AutomationResult Invoke(std::string_view name, const std::vector<AutomationValue>& args);

    int32_t LastStatus() const { return m_lastStatus; }

    // Largest transfer a client may ask for in one call, in bytes.
    static constexpr uint64_t kMaxTransferBytes = 16u << 20;
    static constexpr uint32_t kMessageBufferSize = 4096;

private:
    using Args = CAutomationArgs;
    // The method table names the members that run the methods.
    friend std::span<const AutomationMethod> AutomationMethods();

    AutomationResult Fail(int32_t status, std::string_view detail = {});
    AutomationResult Fail(int32_t status, std::string_view detail, AutomationFailure kind);
    AutomationResult Done(AutomationValue value) const;
    // Runs one target access with the log switched to this object's flag, and off afterwards.
    template <typename F>
    int32_t Access(F access);
    const CPEPrimitive* FindNode(uint32_t node) const;

    // State and versions (Automation.cpp).
    AutomationResult GetLastErrorString(const Args&);
    AutomationResult GetLastError(const Args&);
    AutomationResult GetVersionMajor(const Args&);
    AutomationResult GetVersionMinor(const Args&);
    AutomationResult GetVersionSubMinor(const Args&);
    AutomationResult GetVersionString(const Args&);
    AutomationResult IsConnected(const Args&);
    AutomationResult SetMaintReadPriority(const Args&);
    AutomationResult GetMaintReadPriority(const Args&);
    AutomationResult SetMaintWritePriority(const Args&);
    AutomationResult GetMaintWritePriority(const Args&);

    // Maintenance and device operations (AutomationDevice.cpp).
    AutomationResult MaintRead(const Args&);
    AutomationResult MaintRead8(const Args&);
    AutomationResult MaintRead16(const Args&);
    AutomationResult MaintWrite(const Args&);
    AutomationResult MaintWrite8(const Args&);
    AutomationResult MaintWrite16(const Args&);
    AutomationResult GetDeviceAndVendor(const Args&);
    AutomationResult GetDeviceID(const Args&);
    AutomationResult GetLongDeviceID(const Args&);
    AutomationResult SetDeviceID(const Args&);
    AutomationResult SetLongDeviceID(const Args&);
    AutomationResult GetNumLocalPorts(const Args&);
    AutomationResult GetFeatures(const Args&);
    AutomationResult GetSwitchPortInfo(const Args&);
    AutomationResult GetExtFeaturesPtr(const Args&);
    AutomationResult AcquireDeviceLock(const Args&);
    AutomationResult GetCurDeviceLock(const Args&);
    AutomationResult ReleaseDeviceLock(const Args&);
    AutomationResult GetComponentTag(const Args&);
    AutomationResult SetComponentTag(const Args&);
    AutomationResult ArePortsTrained(const Args&);
    AutomationResult IsPortTrained(const Args&);
    AutomationResult RouteAddEntry(const Args&);
    AutomationResult SetResponseTimeout(const Args&);
    AutomationResult GetRoutingTable(const Args&);
    AutomationResult PutRoutingTable(const Args&);
    AutomationResult ClearPortErrors(const Args&);
    AutomationResult SendLinkMaintRequest(const Args&);
    AutomationResult GetPortSpeedMHz(const Args&);
    AutomationResult GetDevice(const Args&);
    AutomationResult GetVendor(const Args&);

    // Data, messages, doorbells, probe memory and flash (AutomationTraffic.cpp).
    AutomationResult DataRead(const Args&);
    AutomationResult DataWrite(const Args&);
    AutomationResult MessageSend(const Args&);
    AutomationResult MessageGet(const Args&);
    AutomationResult MessageFlush(const Args&);
    AutomationResult MessageGetLastSize(const Args&);
    AutomationResult MessageGetLastTT(const Args&);
    AutomationResult MessageGetLastOverflow(const Args&);
    AutomationResult MessageGetLastSourceID(const Args&);
    AutomationResult MessageGetLastPriority(const Args&);
    AutomationResult MessageGetLastMailboxNum(const Args&);
    AutomationResult DoorbellSend(const Args&);
    AutomationResult DoorbellGet(const Args&);
    AutomationResult DoorbellFlush(const Args&);
    AutomationResult DoorbellGetLastOverflow(const Args&);
    AutomationResult MemoryRead(const Args&);
    AutomationResult MemoryWrite(const Args&);
    AutomationResult FlashRead(const Args&);
    AutomationResult FlashWrite(const Args&);
    AutomationResult GetOstrel(const Args&);
    AutomationResult SetOstrel(const Args&);

    // The log, the map, the viewers and packet capture (AutomationFrame.cpp).
    AutomationResult CreateLogFile(const Args&);
    AutomationResult EnableLogging(const Args&);
    AutomationResult WriteToLog(const Args&);
    AutomationResult GetHopCountForNode(const Args&);
    AutomationResult GetDestIDForNode(const Args&);
    AutomationResult MapToClipboard(const Args&);
    AutomationResult MemoryViewerOpen(const Args&);
    AutomationResult MemoryViewerClose(const Args&);
    AutomationResult EnableProbe(const Args&);
    AutomationResult DisableProbe(const Args&);
    AutomationResult GetNodeList(const Args&);
    AutomationResult RouteToNode(uint32_t node, bool wantDestId);
    // Finds map PE node and runs action on it when the frame has memory viewers.
    template <typename F>
    AutomationResult WithViewerOf(uint32_t node, F action);

    CAutomationHost& m_host;
    CTransactionLog& m_log;
    CRioHal* m_hal;
    bool m_logging = false;
    uint32_t m_readPriority = 0;
    uint32_t m_writePriority = 0;
    int32_t m_lastStatus = 0;
};
