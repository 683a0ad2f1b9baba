#pragma once

#include "Tsi57xRegisters.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CConnectionList;
class CPEList;
class CPEPrimitive;
class CRioHal;

// The probe's packet-capture set-up: copies the packets one endpoint sends another into the probe
// processor's memory by programming multicast on the target's switch or on the probe switch, in one of
// three wiring modes, and undoes it again. The dialog and the automation interface both drive it.
class CProbeSetupDlgLogic
{
public:
    enum Field
    {
        kSourceID,
        kTargetID,
        kNodeID,
        kIngressPort,
        kProbePort,
        kEgressPort,
        kFieldCount
    };
    // The dialog's controls of the six entries, in Field order.
    static constexpr std::array<int32_t, kFieldCount> kControls = {1279, 1280, 1281, 1282, 1283, 1284};
    static constexpr uint32_t kMulticastIdAddress = 0x2D00084;
    static constexpr uint32_t kLoopbackRegister = Tsi57xReg::MacSpeed574Base;
    static constexpr uint32_t kLoopbackBit = 0x100;

    explicit CProbeSetupDlgLogic(CRioHal& hal);

    // The map and the connected flag outlive this object.
    void SetContext(const CPEList* pes, const CConnectionList* conns, const bool* connected);
    // The values as numbers, written into the entries in hexadecimal; false for a mode outside 1..3.
    bool SetCaptureParams(uint32_t sourceID, uint32_t targetID, uint32_t nodeID, uint32_t ingressPort,
                          uint32_t probePort, uint32_t egressPort, int32_t mode, bool blockResponses);

    const std::string& Text(Field field) const { return m_texts[field]; }
    void SetText(Field field, std::string text) { m_texts[field] = std::move(text); }
    int32_t Mode() const { return m_mode; }
    void SetMode(int32_t mode);
    static std::string ModeText(int32_t mode);
    bool BlockResponses() const { return m_block; }
    void SetBlockResponses(bool block) { m_block = block; }
    bool IsEnabled() const { return m_enabled; }
    // The entry that last failed to read (its control gets the focus), or -1.
    int32_t FailedField() const { return m_failedField; }
    // Told after enabling or disabling, so that a view updates its controls.
    void SetChanged(std::function<void()> changed) { m_changed = std::move(changed); }

    int32_t EnableCapture();
    int32_t DisableCapture();

private:
    struct Values
    {
        uint32_t sourceID, targetID, nodeID, ingressPort, probePort, egressPort;
    };
    // A switch as the set-up addresses it: its route from the host and its family.
    struct Switch
    {
        const CPEPrimitive* pe = nullptr;
        uint32_t destID = 0;
        uint32_t hopCount = 0;
    };
    // One step of a mode: what it does, and what undoes it (empty when nothing is undone).
    struct Step
    {
        std::function<int32_t()> run;
        std::string failure;
        std::function<int32_t()> undo;
    };

    bool ReadEntries();
    int32_t CheckProbeHost();
    bool FindSwitch(const CPEPrimitive* pe, Switch& out) const;
    int32_t FindSwitches(bool needSystemSwitch);
    int32_t CheckRouteThroughProbe();
    std::vector<Step> Steps();
    void AddSystemMulticastSteps(std::vector<Step>& steps);
    void AddLoopbackSteps(std::vector<Step>& steps);
    void AddMulticastSteps(std::vector<Step>& steps, const Switch& on, const std::vector<uint8_t>& ports,
                           uint8_t ingress, const std::vector<std::string>& failures,
                           const std::vector<std::string>& warnings, const std::string& assocFailure,
                           const std::string& assocWarning);
    int32_t Run(std::vector<Step>& steps);
    int32_t Undo(std::vector<Step>& steps, size_t done);

    int32_t MaskOp(const Switch& on, uint32_t operation, uint8_t port);
    int32_t AssocOp(const Switch& on, uint32_t operation, uint8_t ingress);
    int32_t SetRoute(const Switch& on, uint8_t table, uint16_t id, uint8_t port, uint32_t type,
                     uint32_t special);
    int32_t SaveRoute(const Switch& on, uint8_t table, uint16_t id);
    int32_t SetProcessorMulticastID();
    int32_t SetLoopback(bool on);
    static int32_t Warn(int32_t status, const std::string& text);
    void Changed();

    CRioHal& m_hal;
    const CPEList* m_pes = nullptr;
    const CConnectionList* m_conns = nullptr;
    const bool* m_connected = nullptr;
    std::array<std::string, kFieldCount> m_texts;
    int32_t m_mode = 1;
    bool m_block = false;
    bool m_enabled = false;
    int32_t m_failedField = -1;
    std::function<void()> m_changed;

    // Of the capture in force (or being set up).
    Values m_values{};
    int32_t m_runMode = 1;
    bool m_runBlock = false;
    Switch m_system;
    Switch m_probe;
    struct SavedRoute
    {
        uint8_t port = 0;
        uint32_t type = 0;
        uint32_t special = 0;
    } m_savedRoute;
};
