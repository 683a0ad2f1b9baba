#include "RoutingTableDlg.h"

#include <QEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CRoutingTableDlg::CRoutingTableDlg(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_button(new QPushButton), m_list(new QListWidget)
{
    m_button->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_button);
    layout->addWidget(m_list);
    connect(m_button, &QPushButton::clicked, this, &QWidget::hide);
    SetRoutingTable(nullptr, {}, std::nullopt);
}

void CRoutingTableDlg::SetRoutingTable(const CRoutingTable* table, const std::string& caption,
                                       std::optional<uint8_t> defaultPort)
{
    m_logic.SetRoutingTable(table, caption, defaultPort);
    m_button->setText(QString::fromStdString(m_logic.ButtonText()));
    m_list->clear();
    const QColor colour = m_logic.IsRed() ? QColor(255, 0, 0) : QColor(0, 0, 0);
    for (const std::string& line : m_logic.Lines())
    {
        auto* item = new QListWidgetItem(QString::fromStdString(line), m_list);
        item->setForeground(colour);
    }
    if (m_logic.FixedWidth() > 0)
    {
        setFixedWidth(m_logic.FixedWidth());
        return;
    }
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
}

void CRoutingTableDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        hide();
    QWidget::changeEvent(event);
}
