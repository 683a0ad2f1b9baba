#include "AutomationMethod.h"

#include <array>

namespace
{
// Most device methods address a PE by local port, destination ID and hop count, and the family-aware
// ones name its vendor and device first.
#define PE "y:uchLocalPort u:ulDestID y:uchHopCount"
#define DEVICE_PE "q:wVendorID q:wDeviceID " PE

constexpr bool kConn = true;
constexpr bool kFree = false;
constexpr bool kIdle = false;
constexpr bool kAlways = true;

constexpr std::array<AutomationMethod, 74> kMethods{{
    {1, "GetLastErrorString", "", "s", kFree, kAlways},
    {2, "GetLastError", "", "i", kFree, kAlways},
    {3, "GetVersionMajor", "", "u", kFree, kAlways},
    {4, "GetVersionMinor", "", "u", kFree, kAlways},
    {5, "GetVersionSubMinor", "", "u", kFree, kAlways},
    {6, "GetVersionString", "", "s", kFree, kAlways},
    {7, "IsConnected", "", "b", kFree, kAlways},
    {8, "SetMaintReadPriority", "u:ulReadPriority", "b", kConn, kAlways},
    {9, "GetMaintReadPriority", "", "u", kConn, kAlways},
    {10, "MaintRead", PE " u:ulOffset u:ulWordCount u:ulStride", "ai", kConn, kIdle},
    {11, "MaintRead8", PE " u:ulOffset u:ulByteCount", "ay", kConn, kIdle},
    {12, "MaintRead16", PE " u:ulOffset u:ulWordCount", "an", kConn, kIdle},
    {13, "SetMaintWritePriority", "u:ulWritePriority", "b", kConn, kAlways},
    {14, "GetMaintWritePriority", "", "u", kConn, kAlways},
    {15, "MaintWrite", PE " u:ulOffset u:ulWordCount ai:vData u:ulStride", "b", kConn, kIdle},
    {16, "MaintWrite8", PE " u:ulOffset u:ulByteCount ay:vData", "b", kConn, kIdle},
    {17, "MaintWrite16", PE " u:ulOffset u:ulWordCount an:vData", "b", kConn, kIdle},
    {18, "GetDeviceAndVendor", PE, "an", kConn, kIdle},
    {19, "GetDeviceID", PE, "q", kConn, kIdle},
    {20, "GetLongDeviceID", PE, "q", kConn, kIdle},
    {21, "SetDeviceID", DEVICE_PE " q:wNewDeviceID", "b", kConn, kIdle},
    {22, "SetLongDeviceID", DEVICE_PE " q:wNewDeviceID", "b", kConn, kIdle},
    {23, "GetNumLocalPorts", "", "q", kConn, kIdle},
    {24, "GetFeatures", PE, "u", kConn, kIdle},
    {25, "GetSwitchPortInfo", PE, "u", kConn, kIdle},
    {26, "GetExtFeaturesPtr", PE, "q", kConn, kIdle},
    {27, "AcquireDeviceLock", PE " q:wHostDeviceID q:nTimeoutSec b:bBreakLock", "q", kConn, kIdle},
    {28, "GetCurDeviceLock", PE, "q", kConn, kIdle},
    {29, "ReleaseDeviceLock", PE " q:wHostDeviceID", "q", kConn, kIdle},
    {30, "GetComponentTag", PE, "u", kConn, kIdle},
    {31, "SetComponentTag", PE " u:ulComponentTag", "b", kConn, kIdle},
    {32, "ArePortsTrained", DEVICE_PE " q:wNumPortsToCheck", "ab", kConn, kIdle},
    {33, "IsPortTrained", DEVICE_PE " y:uchPortNum", "b", kConn, kIdle},
    {34, "RouteAddEntry", DEVICE_PE " y:uchWhichTable q:wRouteDestID y:uchRoutePortNum", "b", kConn, kIdle},
    {35, "SetResponseTimeout", PE " u:ulTimeout", "u", kConn, kIdle},
    {36, "GetRoutingTable", DEVICE_PE " y:uchWhichTable", "an", kConn, kIdle},
    {37, "PutRoutingTable", DEVICE_PE " y:uchWhichTable u:ulNumEntries an:pvTable b:bFlash", "b", kConn,
     kIdle},
    {38, "DataRead",
     "y:uchLocalPort u:ulDestID u:ulRioAddressHi u:ulRioAddressLo u:ulXferType u:ulPriority u:ulByteCount",
     "ay", kConn, kIdle},
    {39, "DataWrite",
     "y:uchLocalPort u:ulDestID u:ulRioAddressHi u:ulRioAddressLo u:ulXferType u:ulPriority ay:pvData "
     "u:ulByteCount",
     "b", kConn, kIdle},
    {40, "MessageSend",
     "y:uchLocalPort u:ulDestID u:ulPriority b:bMultiPacket u:ulMailboxNum ay:pvData u:ulPacketByteCount "
     "u:ulTotalByteCount",
     "b", kConn, kIdle},
    {41, "MessageGet", "i:lWhichQueue", "ay", kConn, kIdle},
    {42, "MessageFlush", "i:lWhichQueue", "b", kConn, kIdle},
    {43, "MessageGetLastSize", "", "u", kFree, kAlways},
    {44, "MessageGetLastTT", "", "b", kFree, kAlways},
    {45, "MessageGetLastOverflow", "", "b", kFree, kAlways},
    {46, "MessageGetLastSourceID", "", "u", kFree, kAlways},
    {47, "MessageGetLastPriority", "", "u", kFree, kAlways},
    {48, "MessageGetLastMailboxNum", "", "u", kFree, kAlways},
    {49, "DoorbellSend", "y:uchLocalPort u:ulDestID u:ulPriority q:wInfoWord", "b", kConn, kIdle},
    {50, "DoorbellGet", "i:lWhichQueue", "u", kConn, kIdle},
    {51, "DoorbellFlush", "i:lWhichQueue", "b", kConn, kIdle},
    {52, "DoorbellGetLastOverflow", "", "b", kFree, kAlways},
    {53, "CreateLogFile", "s:pvstrFileName", "b", kFree, kIdle},
    {54, "EnableLogging", "b:bEnable", "b", kFree, kAlways},
    {55, "WriteToLog", "s:pvstrMessage", "b", kFree, kIdle},
    {56, "GetHopCountForNode", "u:ulNode", "u", kFree, kIdle},
    {57, "GetDestIDForNode", "u:ulNode", "u", kFree, kIdle},
    {58, "MapToClipboard", "", "b", kFree, kIdle},
    {59, "MemoryRead", "u:dwAddressHi u:dwAddressLo u:dwWordCount u:dwWordSize", "v", kConn, kIdle},
    {60, "MemoryWrite", "u:dwAddressHi u:dwAddressLo u:dwWordCount u:dwWordSize v:vData", "b", kConn, kIdle},
    {61, "MemoryViewerOpen",
     "u:dwNode u:dwAddressHi u:dwAddressLo u:dwNumBytes b:bBigEndian u:dwWordSize b:bShowASCII "
     "u:dwNumColumns",
     "b", kConn, kIdle},
    {62, "MemoryViewerClose", "u:dwNode", "b", kConn, kIdle},
    {63, "FlashRead", "u:dwAddressHi u:dwAddressLo u:dwByteCount", "ay", kConn, kIdle},
    {64, "FlashWrite", "u:dwAddressHi u:dwAddressLo u:dwByteCount ay:vData", "b", kConn, kIdle},
    {65, "ClearPortErrors", DEVICE_PE " y:uchWhichPort", "u", kConn, kIdle},
    {66, "SendLinkMaintRequest", DEVICE_PE " y:uchWhichPort u:dwCommand", "u", kConn, kIdle},
    {67, "EnableProbe",
     "y:uchMode u:ulDataSourceDestID u:ulDataTargetDestID u:ulSystemSwitchNodeID u:ulSourceIngressPort "
     "u:ulPortToProbe u:ulTargetEgressPort b:bBlockResponsePackets",
     "b", kConn, kIdle},
    {68, "DisableProbe", "", "b", kConn, kIdle},
    {69, "GetOstrel", "u:dwByteCount", "ay", kConn, kIdle},
    {70, "SetOstrel", "u:dwByteCount ay:vData", "b", kConn, kIdle},
    {71, "GetPortSpeedMHz", DEVICE_PE " y:uchPortNum", "u", kConn, kIdle},
    {72, "GetDevice", PE, "q", kConn, kIdle},
    {73, "GetVendor", PE, "q", kConn, kIdle},
    {74, "GetNodeList", "", "ai", kFree, kIdle},
}};

#undef DEVICE_PE
#undef PE
} // namespace

std::string AutomationMethod::InputSignature() const
{
    std::string signature;
    std::string_view rest = inputs;
    while (!rest.empty())
    {
        const size_t colon = rest.find(':');
        signature += rest.substr(0, colon);
        const size_t blank = rest.find(' ');
        rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
    }
    return signature;
}

std::span<const AutomationMethod> AutomationMethods()
{
    return kMethods;
}

const AutomationMethod* FindAutomationMethod(std::string_view name)
{
    for (const AutomationMethod& method : kMethods)
        if (method.name == name)
            return &method;
    return nullptr;
}
