#include "ConnectDlgEx.h"

#include "ConnectDlg.h"
#include "ConnectI2C.h"
#include "ConnectInternet.h"
#include "ConnectJTAG.h"
#include "ConnectPCIE.h"
#include "ConnectRS232.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CConnectDlgEx::CConnectDlgEx(const ConnectPreferences& preferences, std::vector<int32_t> comPorts,
                             QWidget* parent)
    : QDialog(parent)
{
    Build(preferences, std::move(comPorts));
}

CConnectDlgEx::CConnectDlgEx(const ConnectPreferences& preferences, std::vector<int32_t> comPorts,
                             QWidget* parent, CJtagAccess& jtag, CI2CAccess& i2c, CTsi721Api& bridge)
    : QDialog(parent), m_logic(jtag, i2c, bridge)
{
    Build(preferences, std::move(comPorts));
}

void CConnectDlgEx::Build(const ConnectPreferences& preferences, std::vector<int32_t> comPorts)
{
    m_logic.Open(preferences, std::move(comPorts));
    setWindowTitle(QString::fromUtf8(CConnectDlgExLogic::kCaption));
    m_tabs = new QTabWidget(this);
    m_ethernet = new CConnectDlg(m_logic.Ethernet(), m_tabs);
    m_internet = new CConnectInternet(m_logic.Internet(), m_tabs);
    m_rs232 = new CConnectRS232(m_logic.RS232(), m_tabs);
    m_jtag = new CConnectJTAG(m_logic.JTAG(), m_tabs);
    m_i2c = new CConnectI2C(m_logic.I2C(), m_tabs);
    m_pcie = new CConnectPCIE(m_logic.PCIE(), m_tabs);
    QWidget* const pages[] = {m_ethernet, m_internet, m_rs232, m_jtag, m_i2c, m_pcie};
    for (int tab = 0; tab < CONNECT_TAB_COUNT; ++tab)
        m_tabs->addTab(pages[tab],
                       QString::fromUtf8(CConnectDlgExLogic::kTabLabels[static_cast<size_t>(tab)]));
    m_tabs->setCurrentIndex(m_logic.Tab());

    auto* buttons = new QDialogButtonBox(this);
    m_connect = buttons->addButton(tr("Connect"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    m_connect->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CConnectDlgEx::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CConnectDlgEx::reject);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) { m_logic.SetTab(tab); });
    connect(m_ethernet, &CConnectDlg::captionChanged, this, &QWidget::setWindowTitle);
}

void CConnectDlgEx::accept()
{
    // Connect while a search runs ends the search; the rows found so far stay.
    m_ethernet->StopSearch();
    int32_t kind = 0;
    uint32_t parameter = 0;
    if (!m_logic.Accept(kind, parameter))
        return;
    m_kind = kind;
    m_parameter = parameter;
    QDialog::accept();
}

// Either way out: a search still running stops, and the tab and the target list are stored.
void CConnectDlgEx::done(int result)
{
    m_ethernet->StopSearch();
    m_logic.Close();
    QDialog::done(result);
}
