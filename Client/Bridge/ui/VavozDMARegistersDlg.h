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
    CVavozDMATransferDlg* m_transfer = nullptr;
};
