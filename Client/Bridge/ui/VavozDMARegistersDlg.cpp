#include "VavozDMARegistersDlg.h"

#include "UserPrompt.h"
#include "VavozDMATransferDlg.h"

#include <QHBoxLayout>
#include <QPushButton>

CVavozDMARegistersDlg::CVavozDMARegistersDlg(CRioHal& hal, const CNetworkModel& model,
                                             CBridgeTarget::Flag connected,
                                             CBridgeTarget::Flag useRoutingTables, QWidget* parent)
    : CVavozChannelsDlg(CVavozChannelsLogic::Kind::Dma, tr("DMA Registers Window"), hal, model, connected,
                        useRoutingTables, parent),
      m_hal(hal), m_model(model), m_connected(std::move(connected)),
      m_useRoutingTables(std::move(useRoutingTables))
{
    auto* execute = new QPushButton(tr("Execute DMA Transactions"), this);
    execute->setObjectName("executeDma");
    Buttons()->insertWidget(0, execute);
    connect(execute, &QPushButton::clicked, this, &CVavozDMARegistersDlg::OpenTransfer);
}

void CVavozDMARegistersDlg::OpenTransfer()
{
    const std::string refusal = Logic().DriverWindowRefusal();
    if (!refusal.empty())
    {
        ShowMessage(refusal, MB_ICONERROR);
        return;
    }
    if (!m_transfer)
        m_transfer = new CVavozDMATransferDlg(m_hal, m_model, m_connected, m_useRoutingTables, this);
    m_transfer->SetTarget(Logic().Target());
    m_transfer->show();
    m_transfer->raise();
}
