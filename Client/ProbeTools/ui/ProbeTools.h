#pragma once

#include "ViewContext.h"

#include <QObject>

#include <functional>
#include <vector>

class CCommandTable;
class CDataGenDlg;
class CNetworkModel;
class CPEPrimitive;
class CProbeSetupDlg;
class CProbeSetupDlgLogic;
class CRioHal;
class QMenu;
class QWidget;

// The probe's tools in the view's PE menu: the probe's port configuration and packet capture set-up (on
// the connected probe host) and a traffic generator window per source PE. The frame makes one, tells it
// when the map or the connection changed, and lets it add its commands to the PE menu.
class CProbeTools : public QObject
{
    Q_OBJECT
public:
    static constexpr int32_t kTrafficGenerator = 32933;
    static constexpr int32_t kPortConfiguration = 34001;
    static constexpr int32_t kCaptureConfiguration = 34002;

    struct Host
    {
        std::function<ViewContext()> context;
        std::function<bool()> isConnected;
        std::function<void()> repaint;
    };

    CProbeTools(QWidget* frame, CRioHal& hal, CNetworkModel& model, Host host);
    ~CProbeTools() override;

    void DeclareCommands(CCommandTable& table);
    void AddMenuCommands(int32_t menu, QMenu* popup, CCommandTable& table);
    // The map or the connection changed: windows of PEs no longer on the map go, their traffic stopped.
    void Update();

    // The capture set-up window, made on first use, shown.
    CProbeSetupDlgLogic* ShowCaptureSetup();
    CProbeSetupDlg* CaptureWindow() const { return m_capture; }
    // The traffic generator window of the PE, made or re-bound as needed, shown.
    CDataGenDlg* ShowTrafficGenerator(CPEPrimitive& pe);
    const std::vector<CDataGenDlg*>& TrafficWindows() const { return m_generators; }
    void ShowPortConfiguration();

private:
    void ShowContextTrafficGenerator();
    CPEPrimitive* ContextPE() const;
    bool ContextIsConnectedHost() const;

    QWidget* m_frame;
    CRioHal& m_hal;
    CNetworkModel& m_model;
    Host m_host;
    bool m_connected = false; // the flag the windows read, kept up to date by Update
    CProbeSetupDlg* m_capture = nullptr;
    std::vector<CDataGenDlg*> m_generators;
};
