/*
 * Shows packet rate, packet size or efficiency, and utilisation as three plots with their last
 * readings, over a logic that holds the state. The constructor creates the logic first, since the
 * capacity edit takes its starting text from it, and calls Refresh last. Typed values reach the
 * logic through ApplyRateMaxY and ApplyCapacity, both when an edit ends and from ApplyEdits.
 * Refresh copies captions, readings and the check box back, but touches neither edit.
 */
#include "TrafficEfficiencyDlg.h"

#include "ChartSet.h"
#include "OScopeCtrl.h"
#include "RioHal.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CTrafficEfficiencyDlg::CTrafficEfficiencyDlg(CRioHal& hal, double capacityMBs, QWidget* parent)
    : CMonitorWindowOf(parent, 3)
{
    setObjectName(QStringLiteral("TrafficEfficiencyDlg"));
    m_logic = std::make_unique<CTrafficEfficiencyLogic>(hal, *m_charts, capacityMBs);
    m_logic->InitPlots();
    auto* layout = new QVBoxLayout(this);
    // The rate and utilisation charts are labelled as the report names their series.
    const QString captions[] = {tr("Packet Rate (Kilopackets/second)"), QString(),
                                tr("Utilization (% Total BW)")};
    for (int plot = 0; plot < 3; ++plot)
    {
        m_caption[plot] = new QLabel(captions[plot], this);
        m_reading[plot] = new QLabel(this);
        m_reading[plot]->setMinimumWidth(70);
        auto* row = new QHBoxLayout;
        row->addWidget(m_caption[plot], 1);
        // Only the rate plot gets a Max Y field, so m_rateMaxY is set in just one pass of the
        // loop.
        if (plot == CTrafficEfficiencyLogic::kRate)
        {
            m_rateMaxY = new QLineEdit(QStringLiteral("2000.0"), this);
            m_rateMaxY->setValidator(new QDoubleValidator(
                CTrafficEfficiencyLogic::kMinRateMaxY, CTrafficEfficiencyLogic::kMaxRateMaxY, 3, m_rateMaxY));
            row->addWidget(new QLabel(tr("Max Y:"), this));
            row->addWidget(m_rateMaxY);
            connect(m_rateMaxY, &QLineEdit::editingFinished, this, [this] { ApplyRateMaxY(); });
        }
        row->addWidget(new QLabel(tr("Last Reading:"), this));
        row->addWidget(m_reading[plot]);
        layout->addLayout(row);
        layout->addWidget(m_charts->Chart(plot), 1);
    }
    m_efficiency = new QCheckBox(tr("Show Packet Efficiency"), this);
    // Refresh sets this box too, and toggled fires for that as well; the flag keeps the logic's
    // own state from being sent back to it.
    connect(m_efficiency, &QCheckBox::toggled, this,
            [this](bool on)
            {
                if (!m_refreshing)
                    m_logic->SetShowEfficiency(on);
            });
    m_capacity = new QLineEdit(QString::number(m_logic->Capacity()), this);
    m_capacity->setValidator(new QDoubleValidator(0.001, 1e7, 3, m_capacity));
    connect(m_capacity, &QLineEdit::editingFinished, this, [this] { ApplyCapacity(); });
    QHBoxLayout* options =
        MakeButtonRow([this](bool on) { m_logic->SetMonitoring(on); }, [this] { m_logic->Report(); });
    options->addSpacing(12);
    options->addWidget(m_efficiency);
    options->addStretch();
    options->addWidget(new QLabel(tr("Capacity (MB/s)"), this));
    options->addWidget(m_capacity);
    layout->addLayout(options);
    Refresh();
}

CTrafficEfficiencyDlg::~CTrafficEfficiencyDlg() = default;

void CTrafficEfficiencyDlg::Refresh()
{
    // The button row is built after the labels, the check box and the capacity edit, so a set
    // m_enable means they can be used.
    if (!m_logic || m_refreshing || !m_enable)
        return;
    m_refreshing = true;
    setWindowTitle(QString::fromStdString(m_logic->Title()));
    // This plot shows size or efficiency, so unlike the other two captions its text is asked of
    // the logic each time.
    m_caption[CTrafficEfficiencyLogic::kSize]->setText(QString::fromStdString(m_logic->SizeCaption()));
    for (int plot = 0; plot < 3; ++plot)
        m_reading[plot]->setText(QString::fromStdString(m_logic->ReadingText(plot)));
    m_efficiency->setChecked(m_logic->ShowEfficiency());
    ShowMonitoring(m_logic->Monitoring(), m_logic->EnableText());
    m_refreshing = false;
}

void CTrafficEfficiencyDlg::ApplyRateMaxY()
{
    bool ok = false;
    const double value = m_rateMaxY->text().toDouble(&ok);
    if (ok)
        m_logic->SetRateMaxY(value);
}

// A capacity of 0 or less is refused: the edit shows the capacity in force again.
void CTrafficEfficiencyDlg::ApplyCapacity()
{
    bool ok = false;
    const double value = m_capacity->text().toDouble(&ok);
    if (!ok || !m_logic->SetCapacity(value))
        m_capacity->setText(QString::number(m_logic->Capacity()));
}

void CTrafficEfficiencyDlg::ApplyEdits()
{
    ApplyRateMaxY();
    ApplyCapacity();
}
