#pragma once

#include "UserPrompt.h"
#include "VavozChannelsLogic.h"

#include <QWidget>

class CGridCtrl;
class QHBoxLayout;
class QPushButton;

// The window of one Tsi721's eight block-DMA or messaging channels: a row per channel with its Status
// and Reset buttons, and Refresh. Closing hides it; the first showing reads the device.
class CVavozChannelsDlg : public QWidget
{
    Q_OBJECT

public:
    CVavozChannelsDlg(CVavozChannelsLogic::Kind kind, const QString& caption, CRioHal& hal,
                      const CNetworkModel& model, CBridgeTarget::Flag connected,
                      CBridgeTarget::Flag useRoutingTables, QWidget* parent);

    void SetTarget(const CPEPrimitive* pe);
    void Refresh();

    CVavozChannelsLogic& Logic() { return m_logic; }
    CGridCtrl* Grid() const { return m_grid; }
    QPushButton* StatusButton(int channel) const;
    QPushButton* ResetButton(int channel) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Where a window adds its own buttons, left of Refresh.
    QHBoxLayout* Buttons() const { return m_buttons; }
    // Opens the window that drives the bridge's driver for this PE, made once; refused with its
    // message unless the PE is the bridge of a PCIe link.
    template <typename Window>
    void OpenDriverWindow(Window*& window)
    {
        const std::string refusal = m_logic.DriverWindowRefusal();
        if (!refusal.empty())
        {
            ShowMessage(refusal, MB_ICONERROR);
            return;
        }
        if (!window)
            window = new Window(m_hal, m_model, m_connected, m_useRoutingTables, this);
        window->SetTarget(m_logic.Target());
        window->show();
        window->raise();
    }

private:
    void ShowRow(int channel);

    CRioHal& m_hal;
    const CNetworkModel& m_model;
    CBridgeTarget::Flag m_connected;
    CBridgeTarget::Flag m_useRoutingTables;
    CVavozChannelsLogic m_logic;
    CGridCtrl* m_grid;
    QHBoxLayout* m_buttons;
    bool m_shown = false;
};
