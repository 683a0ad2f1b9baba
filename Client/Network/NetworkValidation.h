#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CConnectionList;
class CConnectionPrimitive;
class CPEList;
class CPEPrimitive;
class CRioHal;
class CValidationHost;
class CWorkingDlg;

// Compares the map with the live fabric: for each PE it finds a route, reads the identity and the
// training state of the ports, and records the outcome in the PE's validation record, its port status
// and the status of its connections. One pass (Validate Network) or, while monitoring, a share of the
// PEs on every tick of a one-second timer.
class CNetworkValidation
{
public:
    static constexpr uint32_t kPeriodMs = 1000;
    static constexpr uint32_t kTickBudgetMs = 100;

    explicit CNetworkValidation(CRioHal& hal);
    ~CNetworkValidation();
    CNetworkValidation(const CNetworkValidation&) = delete;
    CNetworkValidation& operator=(const CNetworkValidation&) = delete;

    // Binds the lists (not owned) and stops monitoring; a map of fewer than two PEs leaves it unbound.
    void SetNetwork(CValidationHost* host, CPEList* pes, CConnectionList* conns);
    bool StartMonitoring();
    bool StopMonitoring();
    bool IsMonitoring() const { return m_timerID != 0; }
    // One pass over every PE; true when all passed or nothing is bound, else message says why.
    bool ValidateNetwork(std::string& message, bool showProgress);
    // Validates the current PE: true to go on, false to stop with message.
    bool ValidateNode(std::string& message);
    // One monitoring tick: the timer's handler.
    void OnTimer();

    CConnectionPrimitive* FindConnectionAtPort(const CPEPrimitive* pe, int32_t port) const;
    CPEPrimitive* GetLinkPartner(const CConnectionPrimitive* connection, const CPEPrimitive* pe,
                                 int32_t port) const;

    void SetCurrentPE(CPEPrimitive* pe) { m_currentPE = pe; }
    const CPEPrimitive* HostPE() const { return m_hostPE; }
    bool IsBound() const { return m_pes != nullptr; }
    int32_t NodeCursor() const { return m_nodeCursor; }

private:
    struct Address
    {
        uint32_t destID = 0;
        uint8_t hops = 0;
    };

    static CPEPrimitive* ChooseHost(const CPEList& pes);
    bool NoRoute(const CPEPrimitive& pe, const std::string& nodeText, std::string& message) const;
    void MarkNode(CPEPrimitive& pe) const;
    bool ReadFailed(CPEPrimitive& pe, int32_t status, std::string& message) const;
    int32_t ReadTrainedPorts(const CPEPrimitive& pe, const Address& at, uint32_t& count,
                             std::unique_ptr<bool[]>& flags) const;
    bool CheckPorts(CPEPrimitive& pe, const Address& at, std::string& message) const;
    bool CheckPort(CPEPrimitive& pe, const Address& at, int32_t port, bool trained,
                   std::string& message) const;
    void ShowProgress(const std::string& nodeText, int32_t id) const;

    CValidationHost* m_host = nullptr;
    CPEList* m_pes = nullptr;
    CConnectionList* m_conns = nullptr;
    CPEPrimitive* m_currentPE = nullptr;
    CPEPrimitive* m_hostPE = nullptr;
    CRioHal* m_hal;
    uint32_t m_timerID = 0;
    int32_t m_nodeCursor = 0;
    std::unique_ptr<CWorkingDlg> m_progress;
};
