#pragma once

#include "NetworkValidation.h"
#include "ValidationHost.h"

#include <QObject>

#include <functional>
#include <string>

class CCommandTable;
class CGatedTimer;
class CNetworkModel;
class CRioHal;

// The frame's System Health Monitoring and Validate Network commands over one validator, with the
// monitoring ticks on a timer that skips its tick while the busy gate is shut.
class CValidationCommands : public QObject, public CValidationHost
{
    Q_OBJECT
public:
    static constexpr int32_t kHealthMonitoring = 32987;
    static constexpr int32_t kValidateNetwork = 32988;

    // What the commands need of the frame.
    struct Frame
    {
        std::function<bool()> isConnected;
        std::function<CNetworkModel&()> model;
        std::function<void(const std::string&)> setStatusMessage;
        std::function<void()> repaint;
    };

    CValidationCommands(CRioHal& hal, Frame frame, QObject* parent = nullptr);
    ~CValidationCommands() override;

    void Declare(CCommandTable& table);
    bool CanMonitor() const;
    bool CanValidate() const { return m_frame.isConnected(); }
    void OnHealthMonitoring();
    void OnValidateNetwork();
    CNetworkValidation& Validation() { return m_validation; }
    CGatedTimer& Timer() { return *m_timer; }

    // CValidationHost
    void SetStatusMessage(const std::string& text) override { m_frame.setStatusMessage(text); }
    CDrawNodeList* CurrentNodes() override;
    void RepaintView() override { m_frame.repaint(); }
    uint32_t SetTimer(uint32_t periodMs) override;
    void KillTimer(uint32_t timerID) override;

private:
    void Bind();

    Frame m_frame;
    CGatedTimer* m_timer;
    CNetworkValidation m_validation;
    uint32_t m_timerID = 0;
};
