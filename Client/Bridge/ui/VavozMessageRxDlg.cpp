#include "VavozMessageRxDlg.h"

CVavozMessageRxDlg::CVavozMessageRxDlg(CRioHal& hal, const CNetworkModel& model,
                                       CBridgeTarget::Flag connected, CBridgeTarget::Flag useRoutingTables,
                                       QWidget* parent)
    : CVavozChannelsDlg(CVavozChannelsLogic::Kind::MsgRx, tr("Messaging RX Registers Window"), hal, model,
                        std::move(connected), std::move(useRoutingTables), parent)
{
}
