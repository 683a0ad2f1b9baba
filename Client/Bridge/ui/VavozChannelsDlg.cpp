#include "VavozChannelsDlg.h"

#include "GridCtrl.h"
#include "WaitCursor.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// The two button columns before the channel's values.
constexpr int kButtonColumns = 2;
} // namespace

CVavozChannelsDlg::CVavozChannelsDlg(CVavozChannelsLogic::Kind kind, const QString& caption, CRioHal& hal,
                                     const CNetworkModel& model, CBridgeTarget::Flag connected,
                                     CBridgeTarget::Flag useRoutingTables, QWidget* parent)
    : QWidget(parent, Qt::Window), m_hal(hal), m_model(model), m_connected(connected),
      m_useRoutingTables(useRoutingTables),
      m_logic(kind, hal, model, std::move(connected), std::move(useRoutingTables))
{
    setWindowTitle(caption);
    m_grid = new CGridCtrl(this);
    std::vector<CGridCtrl::Column> columns = {{tr("Channel"), 60}, {QString(), 60}};
    for (const std::string& heading : CVavozChannelsLogic::Headings(kind))
        columns.push_back({QString::fromStdString(heading), 80});
    m_grid->SetLayout(CVavozChannelsLogic::kChannels, columns);
    for (int c = 0; c < CVavozChannelsLogic::kChannels; ++c)
    {
        auto* status = new QPushButton(tr("Status %1").arg(c), m_grid);
        auto* reset = new QPushButton(tr("Reset"), m_grid);
        status->setObjectName(QString("status%1").arg(c));
        reset->setObjectName(QString("reset%1").arg(c));
        m_grid->setCellWidget(c, 0, status);
        m_grid->setCellWidget(c, 1, reset);
        connect(status, &QPushButton::clicked, this,
                [this, c]
                {
                    const CWaitCursor wait;
                    m_logic.RefreshRow(c);
                    ShowRow(c);
                });
        connect(reset, &QPushButton::clicked, this,
                [this, c]
                {
                    m_logic.Reset(c);
                    m_logic.RefreshRow(c);
                    ShowRow(c);
                });
    }
    m_grid->FitToContents();
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    auto* refresh = new QPushButton(tr("Refresh"), this);
    refresh->setObjectName("refresh");
    auto* close = new QPushButton(tr("Close"), this);
    m_buttons->addWidget(refresh);
    m_buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(m_buttons);
    connect(refresh, &QPushButton::clicked, this, &CVavozChannelsDlg::Refresh);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

void CVavozChannelsDlg::SetTarget(const CPEPrimitive* pe)
{
    m_logic.SetTarget(pe);
    setWindowTitle(QString::fromStdString(m_logic.Title()));
    if (m_shown)
        Refresh();
}

void CVavozChannelsDlg::Refresh()
{
    const CWaitCursor wait;
    m_logic.Refresh();
    for (int c = 0; c < CVavozChannelsLogic::kChannels; ++c)
        ShowRow(c);
    m_grid->FitToContents();
}

void CVavozChannelsDlg::ShowRow(int channel)
{
    const std::vector<std::string>& row = m_logic.Row(channel);
    for (size_t i = 0; i < row.size(); ++i)
        m_grid->SetCell(channel, static_cast<int>(i) + kButtonColumns, QString::fromStdString(row[i]));
}

QPushButton* CVavozChannelsDlg::StatusButton(int channel) const
{
    return qobject_cast<QPushButton*>(m_grid->cellWidget(channel, 0));
}

QPushButton* CVavozChannelsDlg::ResetButton(int channel) const
{
    return qobject_cast<QPushButton*>(m_grid->cellWidget(channel, 1));
}

void CVavozChannelsDlg::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    Refresh();
}

void CVavozChannelsDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hide();
}
