#include "ConnectInternet.h"

#include "ConnectInternetLogic.h"

#include <QFormLayout>
#include <QLineEdit>

CConnectInternet::CConnectInternet(CConnectInternetLogic& logic, QWidget* parent)
    : QWidget(parent), m_logic(logic), m_address(new QLineEdit(this))
{
    m_address->setText(QString::fromStdString(m_logic.AddressText()));
    m_address->setPlaceholderText(QStringLiteral("0.0.0.0"));
    auto* layout = new QFormLayout(this);
    layout->addRow(tr("IP Address:"), m_address);
    connect(m_address, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_logic.SetAddressText(text.trimmed().toStdString()); });
}
