#include "VavozMessageRxDlg.h"

#include "VavozShowMessageDlg.h"

#include <QHBoxLayout>
#include <QPushButton>

CVavozMessageRxDlg::CVavozMessageRxDlg(CRioHal& hal, const CNetworkModel& model,
                                       CBridgeTarget::Flag connected, CBridgeTarget::Flag useRoutingTables,
                                       QWidget* parent)
    : CVavozChannelsDlg(CVavozChannelsLogic::Kind::MsgRx, tr("Messaging RX Registers Window"), hal, model,
                        std::move(connected), std::move(useRoutingTables), parent)
{
    auto* open = new QPushButton(tr("Receive Messages..."), this);
    open->setObjectName("receive");
    Buttons()->insertWidget(0, open);
    connect(open, &QPushButton::clicked, this, [this] { OpenDriverWindow(); });
}

void CVavozMessageRxDlg::OpenDriverWindow()
{
    CVavozChannelsDlg::OpenDriverWindow(m_show);
}
