#pragma once

#include "AutomationHost.h"
#include "ConnectionList.h"
#include "PEList.h"
#include "ProbeSetupDlgLogic.h"
#include "RioHal.h"

#include <memory>

// A frame with a connected flag, a map of its own, a recorder for the viewer and clipboard calls and a
// packet-capture set-up of its own.
class FakeAutomationHost : public CAutomationHost
{
public:
    CRioHal& Hal() override { return *CRioHal::GetInstance(); }
    bool IsConnected() const override { return connected; }
    const CPEList& ActivePEs() const override { return pes; }
    const CConnectionList& ActiveConnections() const override { return connections; }
    void CopyMapToClipboard() override { ++copies; }
    bool HasMemoryViewer() const override { return hasViewer; }
    int32_t OpenMemoryViewer(const CPEPrimitive& pe, const MemoryViewerRequest& request) override
    {
        openedFor = pe.GetID();
        opened = request;
        return 0;
    }
    int32_t CloseMemoryViewer(const CPEPrimitive& pe) override
    {
        closedFor = pe.GetID();
        return 0;
    }

    CProbeSetupDlgLogic* ShowProbeCaptureSetup() override
    {
        if (!canShowCapture)
            return nullptr;
        if (!capture)
        {
            capture = std::make_unique<CProbeSetupDlgLogic>(*CRioHal::GetInstance());
            capture->SetContext(&pes, &connections, &connected);
        }
        return capture.get();
    }

    CPEPrimitive& AddPE(uint32_t typeFlags, bool deleted = false)
    {
        auto pe = std::make_unique<CPEPrimitive>();
        pe->SetID(pes.GetCount());
        pe->TypeFlags = typeFlags;
        pe->SetDeleted(deleted);
        CPEPrimitive& added = *pe;
        pes.Add(std::move(pe));
        return added;
    }

    bool connected = true;
    bool hasViewer = true;
    bool canShowCapture = true;
    std::unique_ptr<CProbeSetupDlgLogic> capture;
    int copies = 0;
    int32_t openedFor = -1;
    int32_t closedFor = -1;
    MemoryViewerRequest opened;
    CPEList pes;
    CConnectionList connections;
};
