#pragma once

// CDiscovery lives in a file of this name because the framework's Discovery.h holds the walk itself.

#include "DiscoveryOptions.h"

#include <cstdint>
#include <string>
#include <vector>

class CNetworkModel;
class CPEPrimitive;
class CRioHal;
class CRouteFinder;
class CWorkingDlg;
struct RioNetwork;

// The user-interface side of fabric discovery: runs the framework's walk on a container built from the
// network model, turns what comes back into PEs, connections, routing tables and drawing objects, and
// places the new PEs using the previous map as a guide. Also the small discoveries around a host that
// connecting makes, and programming or testing routes for one destination ID along a route of the map.
// One object per command, used on the user-interface thread inside a progress window.
class CDiscovery
{
public:
    // Every transaction of the walk and the route programming goes through hal.
    explicit CDiscovery(CRioHal& hal) : m_hal(&hal) {}

    CRioHal& Hal() const { return *m_hal; }

    void SetWorkingDlg(CWorkingDlg* dlg) { m_progressWindow = dlg; }
    CWorkingDlg* WorkingDlg() const { return m_progressWindow; }
    void ShowStatus(const std::string& text);
    void Log(const std::string& text);
    void LogError(int32_t status, const std::string& step);

    // Fills working's active map with what the walk finds, whatever the walk's status; returns it.
    int32_t RunDiscovery(bool log, const DiscoveryOptions& options, CNetworkModel& working,
                         const CPEPrimitive* hostPE);
    // On a copy of model; installs the copy, arranged against model, only when the walk succeeded.
    int32_t StandardDiscovery(bool log, DiscoveryOptions options, CNetworkModel& model,
                              const CPEPrimitive* hostPE);
    int32_t CheckHostDestID(bool largeIds);
    // Configures the live fabric from the template map and makes the result the active map.
    int32_t InitializeNetwork(bool log, bool largeIds, bool setResponseTimeout, bool setLinkTimeout,
                              CNetworkModel& model);

    // Connecting: the PEs around a host on a JTAG or I2C link, and a probe's link partner.
    bool DiscoverLocalPE(CNetworkModel& model, const CPEPrimitive& host);
    int32_t DiscoverLinkPartner(CNetworkModel& model);
    static void AddNullPE(CNetworkModel& model, const CPEPrimitive& parent, int32_t port);
    static void AddUnknownPE(CNetworkModel& model, const CPEPrimitive& parent, int32_t port);

    bool ProgramRoute(CNetworkModel& model, const CPEPrimitive& host, const CRouteFinder& route,
                      uint16_t destID, int hops, bool reverse);
    bool TestRoute(CNetworkModel& model, const CPEPrimitive& host, const CRouteFinder& route, uint16_t destID,
                   int hops, bool reverse);

    void ArrangeNewMap(CNetworkModel& newModel, const CNetworkModel& previous);
    static void GetInitialNodePosition(uint32_t index, int32_t& x, int32_t& y);

    bool PreviousIsActiveMap() const { return m_previousIsActiveMap; }
    // The walk's last reports, for the messages that follow a failed walk.
    void OnFoundPE(uint16_t deviceID, uint16_t vendorID);
    void OnProgress(const char* text);

private:
    int32_t Walk(bool log, const DiscoveryOptions& options, const RioNetwork& previous, RioNetwork& found);
    int32_t AskToBreakLocks(DiscoveryOptions& options);
    void ReportUnsupportedSwitch(int32_t status);
    static void InstallFound(const RioNetwork& found, const CPEPrimitive* hostPE, CNetworkModel& working);
    void ReportChangedPEs(const RioNetwork& net, const std::vector<uint32_t>& changed);
    bool WalkRoute(CNetworkModel& model, const CRouteFinder& route, uint16_t destID, int hops, bool reverse,
                   bool write);
    bool RouteHop(CNetworkModel& model, int32_t node, uint8_t inPort, uint8_t outPort, uint16_t destID,
                  bool reverse, bool write);

    bool m_previousIsActiveMap = false;
    CNetworkModel* m_workingModel = nullptr;
    CWorkingDlg* m_progressWindow = nullptr;
    CRioHal* m_hal;
    uint16_t m_lastDevice = 0;
    uint16_t m_lastVendor = 0;
    bool m_lastWasSwitch = false;
    int32_t m_lockHolder = -1;
};
