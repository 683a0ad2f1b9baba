#pragma once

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

private:
    void ShowRow(int channel);

    CVavozChannelsLogic m_logic;
    CGridCtrl* m_grid;
    QHBoxLayout* m_buttons;
    bool m_shown = false;
};
