#include "ConnectRS232.h"

#include "ComPortList.h"
#include "ConnectRS232Logic.h"

#include <QComboBox>
#include <QFormLayout>

CConnectRS232::CConnectRS232(CConnectRS232Logic& logic, QWidget* parent)
    : QWidget(parent), m_logic(logic), m_ports(new QComboBox(this)), m_bauds(new QComboBox(this)),
      m_flows(new QComboBox(this))
{
    for (const int32_t port : m_logic.Ports())
        m_ports->addItem(QString::fromStdString(CComPortList::PortName(port)));
    for (const uint32_t baud : CConnectRS232Logic::kBaudRates)
        m_bauds->addItem(QString::number(baud));
    for (const char* flow : CConnectRS232Logic::kFlowControls)
        m_flows->addItem(QString::fromUtf8(flow));
    m_ports->setCurrentIndex(m_logic.PortIndex());
    m_bauds->setCurrentIndex(m_logic.BaudIndex());
    m_flows->setCurrentIndex(m_logic.FlowIndex());

    auto* layout = new QFormLayout(this);
    layout->addRow(tr("COM Port:"), m_ports);
    layout->addRow(tr("Baud Rate:"), m_bauds);
    layout->addRow(tr("Flow Control:"), m_flows);
    connect(m_ports, &QComboBox::currentIndexChanged, this, [this](int index) { m_logic.SelectPort(index); });
    connect(m_bauds, &QComboBox::currentIndexChanged, this, [this](int index) { m_logic.SelectBaud(index); });
    connect(m_flows, &QComboBox::currentIndexChanged, this, [this](int index) { m_logic.SelectFlow(index); });
}
