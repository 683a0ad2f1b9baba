#include "ShowRouteDlg.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

CShowRouteDlg::CShowRouteDlg(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("ShowRouteDlg"));
    auto* layout = new QGridLayout(this);
    auto* caption = new QPushButton(tr("Visual Route Display"), this);
    caption->setDefault(true);
    layout->addWidget(caption, 0, 0, 1, 2);
    for (int side = 0; side < 2; ++side)
    {
        m_labels[side] = new QLabel(side == 0 ? tr("NODE L") : tr("NODE R"), this);
        m_lists[side] = new QListWidget(this);
        m_lists[side]->setSelectionMode(QAbstractItemView::SingleSelection);
        // A PE has its base ID and at most two secondary ones: a few rows are enough.
        m_lists[side]->setMaximumHeight(m_lists[side]->fontMetrics().height() * 5);
        layout->addWidget(m_labels[side], 1, side);
        layout->addWidget(m_lists[side], 2, side);
        connect(m_lists[side], &QListWidget::currentRowChanged, this,
                [this, side](int row)
                {
                    if (m_filling)
                        return;
                    if (side == 0)
                        m_logic.SelectLeft(row);
                    else
                        m_logic.SelectRight(row);
                });
    }
}

void CShowRouteDlg::SetPEs(CNetworkModel& model, int32_t leftPE, int32_t rightPE,
                           std::function<void()> invalidate)
{
    m_logic.Invalidate = std::move(invalidate);
    m_logic.SetPEs(model, leftPE, rightPE);
    Fill(0);
    Fill(1);
}

void CShowRouteDlg::Fill(int side)
{
    const CShowRouteDlgLogic::Side& data = side == 0 ? m_logic.Left() : m_logic.Right();
    m_filling = true;
    m_labels[side]->setText(QString::fromStdString(data.Label));
    QListWidget& list = *m_lists[side];
    list.clear();
    for (const CShowRouteDlgLogic::Item& item : data.Items)
    {
        auto* row = new QListWidgetItem(QString::fromStdString(item.Text), &list);
        row->setData(Qt::UserRole, item.DestID);
    }
    list.setCurrentRow(data.Selected);
    list.setEnabled(data.Enabled());
    m_filling = false;
}

void CShowRouteDlg::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        hide();
}
