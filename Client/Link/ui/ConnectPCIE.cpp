#include "ConnectPCIE.h"

#include "ConnectPCIELogic.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

CConnectPCIE::CConnectPCIE(CConnectPCIELogic& logic, QWidget* parent)
    : QWidget(parent), m_logic(logic), m_boards(new QListWidget(this)), m_message(new QLabel(this))
{
    for (const std::string& board : m_logic.Boards())
        m_boards->addItem(QString::fromStdString(board));
    m_boards->setCurrentRow(m_logic.Selected());
    // The text keeps the driver's own line breaks.
    m_message->setText(QString::fromStdString(m_logic.Message()).replace("\r\n", "\n"));
    m_message->setWordWrap(true);
    m_message->setVisible(!m_logic.Message().empty());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_boards);
    layout->addWidget(m_message);
    connect(m_boards, &QListWidget::currentRowChanged, this, [this](int row) { m_logic.Select(row); });
}
