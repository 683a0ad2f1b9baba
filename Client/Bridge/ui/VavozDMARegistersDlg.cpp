#include "VavozDMARegistersDlg.h"

#include "VavozDMATransferDlg.h"

#include <QHBoxLayout>
#include <QPushButton>

CVavozDMARegistersDlg::CVavozDMARegistersDlg(CRioHal& hal, const CNetworkModel& model,
                                             CBridgeTarget::Flag connected,
                                             CBridgeTarget::Flag useRoutingTables, QWidget* parent)
    : CVavozChannelsDlg(CVavozChannelsLogic::Kind::Dma, tr("DMA Registers Window"), hal, model,
                        std::move(connected), std::move(useRoutingTables), parent)
{
    auto* execute = new QPushButton(tr("Execute DMA Transactions"), this);
    execute->setObjectName("executeDma");
    Buttons()->insertWidget(0, execute);
    connect(execute, &QPushButton::clicked, this, &CVavozDMARegistersDlg::OpenTransfer);
}

void CVavozDMARegistersDlg::OpenTransfer()
{
    OpenDriverWindow(m_transfer);
}
