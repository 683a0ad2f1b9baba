#include "VavozMessageTxRegistersDlg.h"

CVavozMessageTxRegistersDlg::CVavozMessageTxRegistersDlg(CRioHal& hal, const CNetworkModel& model,
                                                         CBridgeTarget::Flag connected,
                                                         CBridgeTarget::Flag useRoutingTables,
                                                         QWidget* parent)
    : CVavozChannelsDlg(CVavozChannelsLogic::Kind::MsgTx, tr("Messaging TX Registers Window"), hal, model,
                        std::move(connected), std::move(useRoutingTables), parent)
{
}
