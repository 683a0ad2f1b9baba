#include "VavozMessageTxRegistersDlg.h"

#include "VavozSendMessageDlg.h"

#include <QHBoxLayout>
#include <QPushButton>

CVavozMessageTxRegistersDlg::CVavozMessageTxRegistersDlg(CRioHal& hal, const CNetworkModel& model,
                                                         CBridgeTarget::Flag connected,
                                                         CBridgeTarget::Flag useRoutingTables,
                                                         QWidget* parent)
    : CVavozChannelsDlg(CVavozChannelsLogic::Kind::MsgTx, tr("Messaging TX Registers Window"), hal, model,
                        std::move(connected), std::move(useRoutingTables), parent)
{
    auto* open = new QPushButton(tr("Execute Message Tx Transactions"), this);
    open->setObjectName("executeTx");
    Buttons()->insertWidget(0, open);
    connect(open, &QPushButton::clicked, this, [this] { OpenDriverWindow(); });
}

void CVavozMessageTxRegistersDlg::OpenDriverWindow()
{
    CVavozChannelsDlg::OpenDriverWindow(m_send);
}
