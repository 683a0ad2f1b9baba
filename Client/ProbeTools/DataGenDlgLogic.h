#pragma once

#include "DataGenMessage.h"
#include "UInt128.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CNetworkModel;
class CPEPrimitive;
class CRioHal;

// The traffic generator window of one source PE: its settings, their checks, the exchanges that start,
// retune, poll, test and stop the probe's generator, and the source and destination marks on the map.
class CDataGenDlgLogic
{
public:
    static constexpr uint32_t kMinRate = 1;
    static constexpr uint32_t kMaxRate = 500000;
    static constexpr uint32_t kMaxSteps = DataGenRequest::kMaxSteps;
    static constexpr uint32_t kRateFactor = 1000;
    static constexpr int32_t kTimerID = 5;
    static constexpr int32_t kTimerMs = 1000;
    enum Type : uint32_t
    {
        kSwrite = 0,
        kNwrite = 1,
        kNwriteR = 2,
        kNread = 3,
        kDoorbell = 10,
        kMessage = 11,
    };

    explicit CDataGenDlgLogic(CRioHal& hal);
    ~CDataGenDlgLogic();

    // Binds the window to a source PE; the PE, flag and model outlive the binding. redraw repaints the map.
    bool SetSource(CPEPrimitive* source, const bool* connected, CNetworkModel* model,
                   std::function<void()> redraw);
    // Told whenever the controls should show the state again.
    void SetChanged(std::function<void()> changed) { m_changed = std::move(changed); }

    int32_t NodeID() const { return m_nodeID; }
    std::string Title() const;
    bool IsRemoteSource() const { return m_sourceDestID != DataGenRequest::kProbeHostSource; }
    const CPEPrimitive* Source() const { return m_source; }
    const CPEPrimitive* Destination() const { return m_destination; }
    uint16_t DestID() const { return m_destID; }

    // Settings, as the controls hold them.
    uint32_t Priority() const { return m_priority; }
    void SetPriority(uint32_t priority) { m_priority = priority; }
    uint32_t TransactionType() const { return m_type; }
    void SetTransactionType(uint32_t type) { m_type = type; }
    static std::string RateCaption(uint32_t type);
    // The profile editor's caption of the rate column.
    std::string ProfileRateCaption() const;
    bool IsFixedMode() const { return m_fixed; }
    bool Repeat() const { return m_repeat; }
    bool& RepeatFlag() { return m_repeat; }
    std::vector<DataGenStep>& Steps() { return m_steps; }
    uint32_t SliderPosition() const { return m_slider; }
    std::string RateText() const;
    std::string destIDText, addressText, sizeText, controlText;
    const std::string& StatusLine() const { return m_statusLine; }

    // What the controls may do now.
    bool IsEnabled() const { return m_enabled; }
    bool SettingsEnabled() const { return m_settingsEnabled; }
    bool ProfileButtonEnabled() const { return m_settingsEnabled && !m_fixed; }
    bool SliderEnabled() const { return m_fixed; }
    bool TimerRunning() const { return m_timer; }

    // The user's actions.
    void OnEnable(bool checked);
    void OnSliderMoved(uint32_t position);
    void OnTest();
    void OnShowRoute();
    // The Enter key: checks the destination ID again.
    void OnOk();
    void OnFixed();
    // True when the profile is empty and its editor should open at once.
    bool OnDynamic();
    // After the profile editor closed.
    void ProfileEdited(bool accepted);
    // The 1 s tick while traffic runs: polls the generator, which tells when a once-only profile ended.
    void OnTimer();
    // The close box: false keeps the window; true hides it, the generator stopped.
    bool QueryClose();

    // The source PE is leaving the map: the generator is stopped without touching the map.
    void Unbind();

    // One exchange with the generator; 0 or a status.
    int32_t SendCommand(uint32_t command);

private:
    bool IsConnected() const;
    bool CheckControlAddress();
    bool CheckDestID(bool ask);
    bool CheckAddress();
    bool CheckSize();
    bool RouteExists() const;
    bool Start();
    bool Stop();
    void EnterStoppedState();
    void SetMarks(bool on);
    void SetSettingsEnabled(bool enabled);
    DataGenRequest BuildRequest(uint32_t command) const;
    void Changed();
    void Redraw();

    CRioHal& m_hal;
    int32_t m_nodeID = -1;
    const bool* m_connected = nullptr;
    CNetworkModel* m_model = nullptr;
    std::function<void()> m_redraw;
    std::function<void()> m_changed;
    CPEPrimitive* m_source = nullptr;
    CPEPrimitive* m_destination = nullptr;
    bool m_fixed = true;
    bool m_repeat = true;
    std::vector<DataGenStep> m_steps;
    bool m_permitSelf = false;
    bool m_enabled = false;
    bool m_settingsEnabled = true;
    bool m_timer = false;
    bool m_marked = false;
    CPEPrimitive* m_markedDestination = nullptr; // the node that carries the destination mark
    uint16_t m_destID = 0;
    CUInt128 m_address;
    uint32_t m_size = 0;
    uint32_t m_controlAddress = 0;
    uint16_t m_sourceDestID = DataGenRequest::kProbeHostSource;
    uint32_t m_slider = kMinRate;
    uint32_t m_priority = 0;
    uint32_t m_type = kNwrite;
    std::string m_statusLine;
};
