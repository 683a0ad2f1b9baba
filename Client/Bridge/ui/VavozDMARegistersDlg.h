#pragma once

#include "VavozChannelsDlg.h"

class CVavozDMATransferDlg;

// "DMA Registers": the bridge's eight block-DMA channels; "Execute DMA Transactions" opens the
// transfer window, made once and kept as long as this window.
class CVavozDMARegistersDlg : public CVavozChannelsDlg
{
    Q_OBJECT

public:
    CVavozDMARegistersDlg(CRioHal& hal, const CNetworkModel& model, CBridgeTarget::Flag connected,
                          CBridgeTarget::Flag useRoutingTables, QWidget* parent);

    void OpenTransfer();
    CVavozDMATransferDlg* Transfer() const { return m_transfer; }

private:
    CRioHal& m_hal;
    const CNetworkModel& m_model;
    CBridgeTarget::Flag m_connected;
    CBridgeTarget::Flag m_useRoutingTables;
    CVavozDMATransferDlg* m_transfer = nullptr;
};
