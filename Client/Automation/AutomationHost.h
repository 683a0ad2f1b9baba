#pragma once

#include <cstdint>

class CConnectionList;
class CPEList;
class CPEPrimitive;
class CProbeSetupDlgLogic;
class CRioHal;

// How the memory viewer of one PE is to show probe memory.
struct MemoryViewerRequest
{
    uint32_t addressHigh = 0;
    uint32_t addressLow = 0;
    uint32_t byteCount = 0;
    bool bigEndian = false;
    uint32_t wordSize = 4;
    bool showAscii = false;
    uint32_t columns = 0;
};

// What automation needs of the main frame: its target-access object, its connected flag, the active map,
// its view command, the memory viewers and the packet-capture set-up.
class CAutomationHost
{
public:
    virtual ~CAutomationHost() = default;
    virtual CRioHal& Hal() = 0;
    virtual bool IsConnected() const = 0;
    virtual const CPEList& ActivePEs() const = 0;
    virtual const CConnectionList& ActiveConnections() const = 0;
    // The view command "Copy Map to Clipboard".
    virtual void CopyMapToClipboard() = 0;
    // False when this frame has no memory viewer to open.
    virtual bool HasMemoryViewer() const = 0;
    // Opens or raises the memory viewer of pe; 0 or a status.
    virtual int32_t OpenMemoryViewer(const CPEPrimitive& pe, const MemoryViewerRequest& request) = 0;
    virtual int32_t CloseMemoryViewer(const CPEPrimitive& pe) = 0;
    // The frame's packet-capture set-up, its window made and shown; nullptr when it cannot be made.
    virtual CProbeSetupDlgLogic* ShowProbeCaptureSetup() = 0;
};
