#pragma once

#include "MaintenanceAccess.h"
#include "SimPE.h"
#include "SimRecentLog.h"
#include "SimTrafficFlows.h"
#include "StatusCodes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// One register access seen by the fabric: one entry per word of a request.
struct SimAccess
{
    bool bWrite;
    uint32_t ulDestID;
    uint8_t ucHopCount;
    uint32_t ulOffset;
    uint32_t ulValue; // written, or read back
    int32_t lStatus;
    int32_t lPE; // index of the PE that performed it, -1 when the packet was lost
};

// A simulated RapidIO fabric: PEs joined by links between ports. A maintenance request leaves the
// host's local port, travels by hop count and destination ID through the switches' routing tables,
// and its response comes back to the host's current ID the same way, so a wrong route really loses
// the packet. The recent accesses are kept in a bounded trace.
class CSimFabric : public CMaintenanceAccess
{
public:
    // The status of a request or response that the fabric lost: the probe driver's RapidIO error,
    // which the framework sees as "no answer" and which sends discovery on to the scan IDs.
    static constexpr int32_t kLostPacketStatus = TW_ERR_DRV_RIO;

    // Adds a PE and returns its index; the first host added is the probe's device.
    uint32_t AddPE(const SimPEConfig& config);
    // Joins two ports; false when a port does not exist or is already linked.
    bool Connect(uint32_t ulPEA, uint32_t ulPortA, uint32_t ulPEB, uint32_t ulPortB, uint32_t ulSpeedMHz,
                 bool bTrained = true);
    void SetLinkTrained(uint32_t ulPE, uint32_t ulPort, bool bTrained);
    // From now on the port's link is trained exactly while the port runs at this lane speed, as a
    // partner that supports only that speed would have it.
    void SetLinkTrainsAt(uint32_t ulPE, uint32_t ulPort, uint32_t ulMHz);

    uint32_t NumPEs() const { return static_cast<uint32_t>(m_pes.size()); }
    CSimPE& PE(uint32_t ulIndex) { return *m_pes.at(ulIndex); }
    std::optional<uint32_t> FindPE(const std::string& name) const;
    // The PE and port at the far end of a port's link.
    std::optional<std::pair<uint32_t, uint32_t>> Partner(uint32_t ulPE, uint32_t ulPort) const;

    int32_t MaintRead(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulOffset,
                      uint32_t* pulWords, uint32_t ulCount, uint32_t ulWordSize, uint32_t ulStride,
                      bool bLargeIDs) override;
    int32_t MaintWrite(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulOffset,
                       const uint32_t* pulWords, uint32_t ulCount, uint32_t ulWordSize, uint32_t ulStride,
                       bool bLargeIDs) override;

    // The recent accesses, oldest first (at most the trace limit), and the count of all since the last
    // clear.
    const std::vector<SimAccess>& Trace() const { return m_trace.Items(); }
    uint64_t AccessCount() const { return m_trace.Total(); }
    void ClearTrace() { m_trace.Clear(); }
    // 0 keeps no trace; the count goes on.
    void SetTraceLimit(size_t limit) { m_trace.SetLimit(limit); }

    // Traffic between endpoints at a rate (packets per second) on the clock seam's time; the ports it
    // passes count it (see CSimTrafficFlows).
    uint32_t StartTraffic(const CSimTrafficFlows::Flow& flow);
    void SetTrafficRate(uint32_t id, double packetsPerSecond);
    void StopTraffic(uint32_t id);
    // The port refuses, on average, perPacket packets with a retry for every packet it takes.
    void SetPortRetries(uint32_t ulPE, uint32_t ulPort, double perPacket);
    // Fault knob: of the packets the port receives, perPacket on average arrive with a CRC error; each is
    // refused, counted and sent again by the partner, and latched in the port's Error Detect CSR.
    void SetPortCrcErrors(uint32_t ulPE, uint32_t ulPort, double perPacket);
    // Fault knob: the port's ackIDs fall out of step with its partner's, as after a reset of the partner:
    // its outstanding and outbound ackIDs stay at ackID while the partner expects 0 (the Local ackID
    // Status CSR's inbound field, which the simulated link response reports).
    void DesyncAckIDs(uint32_t ulPE, uint32_t ulPort, uint32_t ulAckID);
    // Brings the flows up to the present; every access and link change does it first.
    void AdvanceTraffic();

    // Fault knobs.
    void SetLostPacketStatus(int32_t lStatus) { m_lLostStatus = lStatus; }
    // Responses reach the host whatever the routing tables say.
    void SetLenientResponses(bool bLenient) { m_bLenient = bLenient; }
    // The next count requests fail with the status, as a failing link would report them.
    void InjectStatus(int32_t lStatus, uint32_t ulCount);
    // The next count writes of the register take effect, but their responses are lost.
    void LoseWriteResponses(uint32_t ulOffset, uint32_t ulCount);

private:
    struct Hop
    {
        uint32_t ulPE;
        uint32_t ulIngressPort;
    };
    struct Request
    {
        uint8_t ucLocalPort;
        uint32_t ulDestID;
        uint8_t ucHopCount;
        bool bLargeIDs;
    };

    // The image is what the switches' packet comparators see of the request.
    std::optional<Hop> Deliver(const Request& request, const std::vector<uint8_t>& image) const;
    // Carries what the PE's packet generator has sent.
    void CarryInjected(uint32_t ulPE);
    std::optional<Hop> Cross(uint32_t ulPE, uint32_t ulPort) const;
    bool ResponseReachesHost(const Hop& responder, bool bLargeIDs) const;
    // A read when pulOut is given (it may be pulIn), else a write of pulIn.
    int32_t Access(const Request& request, const uint32_t* pulIn, uint32_t* pulOut, uint32_t ulOffset,
                   uint32_t ulCount, uint32_t ulWordSize, uint32_t ulStride);
    uint32_t AccessWord(CSimPE& pe, bool bWrite, uint32_t ulOffset, uint32_t ulWord, uint32_t ulWordSize,
                        uint32_t ulIngressPort);
    void Record(const Request& request, bool bWrite, uint32_t ulOffset, uint32_t ulValue, int32_t lStatus,
                int32_t lPE);

    void Retrain(uint32_t ulPE);
    // Both ends' registers can select the lane speed.
    bool LinkRunsAt(uint32_t ulPE, uint32_t ulPort, uint32_t ulMHz) const;

    struct TrainAt
    {
        uint32_t ulPE;
        uint32_t ulPort;
        uint32_t ulMHz;
    };
    struct Link
    {
        uint32_t ulPE;
        uint32_t ulPort;
    };

    std::vector<std::unique_ptr<CSimPE>> m_pes;
    std::unordered_map<std::string, uint32_t> m_names;     // the first PE of each name
    std::vector<std::vector<std::optional<Link>>> m_links; // per PE, per port
    std::vector<TrainAt> m_trainAt;
    std::optional<uint32_t> m_host;
    CSimRecentLog<SimAccess> m_trace;
    CSimTrafficFlows m_flows;
    int32_t m_lLostStatus = kLostPacketStatus;
    bool m_bLenient = false;
    int32_t m_lInjectedStatus = 0;
    uint32_t m_ulInjectedCount = 0;
    uint32_t m_ulLostWriteOffset = 0;
    uint32_t m_ulLostWriteCount = 0;
};
