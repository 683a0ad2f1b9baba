#include "AutomationMethod.h"

#include "Automation.h"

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

// A friend of CAutomation, so that each row names the member that runs it.
std::span<const AutomationMethod> AutomationMethods()
{
    static constexpr std::array<AutomationMethod, 74> kMethods{{
        {1, "GetLastErrorString", "", "s", kFree, kAlways, &CAutomation::GetLastErrorString},
        {2, "GetLastError", "", "i", kFree, kAlways, &CAutomation::GetLastError},
        {3, "GetVersionMajor", "", "u", kFree, kAlways, &CAutomation::GetVersionMajor},
        {4, "GetVersionMinor", "", "u", kFree, kAlways, &CAutomation::GetVersionMinor},
        {5, "GetVersionSubMinor", "", "u", kFree, kAlways, &CAutomation::GetVersionSubMinor},
        {6, "GetVersionString", "", "s", kFree, kAlways, &CAutomation::GetVersionString},
        {7, "IsConnected", "", "b", kFree, kAlways, &CAutomation::IsConnected},
        {8, "SetMaintReadPriority", "u:ulReadPriority", "b", kConn, kAlways,
         &CAutomation::SetMaintReadPriority},
        {9, "GetMaintReadPriority", "", "u", kConn, kAlways, &CAutomation::GetMaintReadPriority},
        {10, "MaintRead", PE " u:ulOffset u:ulWordCount u:ulStride", "ai", kConn, kIdle,
         &CAutomation::MaintRead},
        {11, "MaintRead8", PE " u:ulOffset u:ulByteCount", "ay", kConn, kIdle, &CAutomation::MaintRead8},
        {12, "MaintRead16", PE " u:ulOffset u:ulWordCount", "an", kConn, kIdle, &CAutomation::MaintRead16},
        {13, "SetMaintWritePriority", "u:ulWritePriority", "b", kConn, kAlways,
         &CAutomation::SetMaintWritePriority},
        {14, "GetMaintWritePriority", "", "u", kConn, kAlways, &CAutomation::GetMaintWritePriority},
        {15, "MaintWrite", PE " u:ulOffset u:ulWordCount ai:vData u:ulStride", "b", kConn, kIdle,
         &CAutomation::MaintWrite},
        {16, "MaintWrite8", PE " u:ulOffset u:ulByteCount ay:vData", "b", kConn, kIdle,
         &CAutomation::MaintWrite8},
        {17, "MaintWrite16", PE " u:ulOffset u:ulWordCount an:vData", "b", kConn, kIdle,
         &CAutomation::MaintWrite16},
        {18, "GetDeviceAndVendor", PE, "an", kConn, kIdle, &CAutomation::GetDeviceAndVendor},
        {19, "GetDeviceID", PE, "q", kConn, kIdle, &CAutomation::GetDeviceID},
        {20, "GetLongDeviceID", PE, "q", kConn, kIdle, &CAutomation::GetLongDeviceID},
        {21, "SetDeviceID", DEVICE_PE " q:wNewDeviceID", "b", kConn, kIdle, &CAutomation::SetDeviceID},
        {22, "SetLongDeviceID", DEVICE_PE " q:wNewDeviceID", "b", kConn, kIdle,
         &CAutomation::SetLongDeviceID},
        {23, "GetNumLocalPorts", "", "q", kConn, kIdle, &CAutomation::GetNumLocalPorts},
        {24, "GetFeatures", PE, "u", kConn, kIdle, &CAutomation::GetFeatures},
        {25, "GetSwitchPortInfo", PE, "u", kConn, kIdle, &CAutomation::GetSwitchPortInfo},
        {26, "GetExtFeaturesPtr", PE, "q", kConn, kIdle, &CAutomation::GetExtFeaturesPtr},
        {27, "AcquireDeviceLock", PE " q:wHostDeviceID q:nTimeoutSec b:bBreakLock", "q", kConn, kIdle,
         &CAutomation::AcquireDeviceLock},
        {28, "GetCurDeviceLock", PE, "q", kConn, kIdle, &CAutomation::GetCurDeviceLock},
        {29, "ReleaseDeviceLock", PE " q:wHostDeviceID", "q", kConn, kIdle, &CAutomation::ReleaseDeviceLock},
        {30, "GetComponentTag", PE, "u", kConn, kIdle, &CAutomation::GetComponentTag},
        {31, "SetComponentTag", PE " u:ulComponentTag", "b", kConn, kIdle, &CAutomation::SetComponentTag},
        {32, "ArePortsTrained", DEVICE_PE " q:wNumPortsToCheck", "ab", kConn, kIdle,
         &CAutomation::ArePortsTrained},
        {33, "IsPortTrained", DEVICE_PE " y:uchPortNum", "b", kConn, kIdle, &CAutomation::IsPortTrained},
        {34, "RouteAddEntry", DEVICE_PE " y:uchWhichTable q:wRouteDestID y:uchRoutePortNum", "b", kConn,
         kIdle, &CAutomation::RouteAddEntry},
        {35, "SetResponseTimeout", PE " u:ulTimeout", "u", kConn, kIdle, &CAutomation::SetResponseTimeout},
        {36, "GetRoutingTable", DEVICE_PE " y:uchWhichTable", "an", kConn, kIdle,
         &CAutomation::GetRoutingTable},
        {37, "PutRoutingTable", DEVICE_PE " y:uchWhichTable u:ulNumEntries an:pvTable b:bFlash", "b", kConn,
         kIdle, &CAutomation::PutRoutingTable},
        {38, "DataRead",
         "y:uchLocalPort u:ulDestID u:ulRioAddressHi u:ulRioAddressLo u:ulXferType u:ulPriority "
         "u:ulByteCount",
         "ay", kConn, kIdle, &CAutomation::DataRead},
        {39, "DataWrite",
         "y:uchLocalPort u:ulDestID u:ulRioAddressHi u:ulRioAddressLo u:ulXferType u:ulPriority ay:pvData "
         "u:ulByteCount",
         "b", kConn, kIdle, &CAutomation::DataWrite},
        {40, "MessageSend",
         "y:uchLocalPort u:ulDestID u:ulPriority b:bMultiPacket u:ulMailboxNum ay:pvData u:ulPacketByteCount "
         "u:ulTotalByteCount",
         "b", kConn, kIdle, &CAutomation::MessageSend},
        {41, "MessageGet", "i:lWhichQueue", "ay", kConn, kIdle, &CAutomation::MessageGet},
        {42, "MessageFlush", "i:lWhichQueue", "b", kConn, kIdle, &CAutomation::MessageFlush},
        {43, "MessageGetLastSize", "", "u", kFree, kAlways, &CAutomation::MessageGetLastSize},
        {44, "MessageGetLastTT", "", "b", kFree, kAlways, &CAutomation::MessageGetLastTT},
        {45, "MessageGetLastOverflow", "", "b", kFree, kAlways, &CAutomation::MessageGetLastOverflow},
        {46, "MessageGetLastSourceID", "", "u", kFree, kAlways, &CAutomation::MessageGetLastSourceID},
        {47, "MessageGetLastPriority", "", "u", kFree, kAlways, &CAutomation::MessageGetLastPriority},
        {48, "MessageGetLastMailboxNum", "", "u", kFree, kAlways, &CAutomation::MessageGetLastMailboxNum},
        {49, "DoorbellSend", "y:uchLocalPort u:ulDestID u:ulPriority q:wInfoWord", "b", kConn, kIdle,
         &CAutomation::DoorbellSend},
        {50, "DoorbellGet", "i:lWhichQueue", "u", kConn, kIdle, &CAutomation::DoorbellGet},
        {51, "DoorbellFlush", "i:lWhichQueue", "b", kConn, kIdle, &CAutomation::DoorbellFlush},
        {52, "DoorbellGetLastOverflow", "", "b", kFree, kAlways, &CAutomation::DoorbellGetLastOverflow},
        {53, "CreateLogFile", "s:pvstrFileName", "b", kFree, kIdle, &CAutomation::CreateLogFile},
        {54, "EnableLogging", "b:bEnable", "b", kFree, kAlways, &CAutomation::EnableLogging},
        {55, "WriteToLog", "s:pvstrMessage", "b", kFree, kIdle, &CAutomation::WriteToLog},
        {56, "GetHopCountForNode", "u:ulNode", "u", kFree, kIdle, &CAutomation::GetHopCountForNode},
        {57, "GetDestIDForNode", "u:ulNode", "u", kFree, kIdle, &CAutomation::GetDestIDForNode},
        {58, "MapToClipboard", "", "b", kFree, kIdle, &CAutomation::MapToClipboard},
        {59, "MemoryRead", "u:dwAddressHi u:dwAddressLo u:dwWordCount u:dwWordSize", "v", kConn, kIdle,
         &CAutomation::MemoryRead},
        {60, "MemoryWrite", "u:dwAddressHi u:dwAddressLo u:dwWordCount u:dwWordSize v:vData", "b", kConn,
         kIdle, &CAutomation::MemoryWrite},
        {61, "MemoryViewerOpen",
         "u:dwNode u:dwAddressHi u:dwAddressLo u:dwNumBytes b:bBigEndian u:dwWordSize b:bShowASCII "
         "u:dwNumColumns",
         "b", kConn, kIdle, &CAutomation::MemoryViewerOpen},
        {62, "MemoryViewerClose", "u:dwNode", "b", kConn, kIdle, &CAutomation::MemoryViewerClose},
        {63, "FlashRead", "u:dwAddressHi u:dwAddressLo u:dwByteCount", "ay", kConn, kIdle,
         &CAutomation::FlashRead},
        {64, "FlashWrite", "u:dwAddressHi u:dwAddressLo u:dwByteCount ay:vData", "b", kConn, kIdle,
         &CAutomation::FlashWrite},
        {65, "ClearPortErrors", DEVICE_PE " y:uchWhichPort", "u", kConn, kIdle,
         &CAutomation::ClearPortErrors},
        {66, "SendLinkMaintRequest", DEVICE_PE " y:uchWhichPort u:dwCommand", "u", kConn, kIdle,
         &CAutomation::SendLinkMaintRequest},
        {67, "EnableProbe",
         "y:uchMode u:ulDataSourceDestID u:ulDataTargetDestID u:ulSystemSwitchNodeID u:ulSourceIngressPort "
         "u:ulPortToProbe u:ulTargetEgressPort b:bBlockResponsePackets",
         "b", kConn, kIdle, &CAutomation::EnableProbe},
        {68, "DisableProbe", "", "b", kConn, kIdle, &CAutomation::DisableProbe},
        {69, "GetOstrel", "u:dwByteCount", "ay", kConn, kIdle, &CAutomation::GetOstrel},
        {70, "SetOstrel", "u:dwByteCount ay:vData", "b", kConn, kIdle, &CAutomation::SetOstrel},
        {71, "GetPortSpeedMHz", DEVICE_PE " y:uchPortNum", "u", kConn, kIdle, &CAutomation::GetPortSpeedMHz},
        {72, "GetDevice", PE, "q", kConn, kIdle, &CAutomation::GetDevice},
        {73, "GetVendor", PE, "q", kConn, kIdle, &CAutomation::GetVendor},
        {74, "GetNodeList", "", "ai", kFree, kIdle, &CAutomation::GetNodeList},
    }};
    return kMethods;
}

#undef DEVICE_PE
#undef PE

const AutomationMethod* FindAutomationMethod(std::string_view name)
{
    for (const AutomationMethod& method : AutomationMethods())
        if (method.name == name)
            return &method;
    return nullptr;
}
