#include "GenericPerfMonDlg.h"

#include "ChartSet.h"
#include "PerfCounterRegistry.h"
#include "RioHal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CGenericPerfMonDlg::CGenericPerfMonDlg(CRioHal& hal, CPerfCounterRegistry& counters, QWidget* parent)
    : CMonitorWindowOf(parent, 4)
{
    setObjectName(QStringLiteral("GenericPerfMonDlg"));
    for (int t = 0; t < 4; ++t)
        m_charts->SetPlotYUnits(t, "Count/s");
    m_logic = std::make_unique<CGenericPerfMonLogic>(hal, counters, *m_charts);
    Build();
    Refresh();
}

CGenericPerfMonDlg::~CGenericPerfMonDlg() = default;

void CGenericPerfMonDlg::Build()
{
    LayOutTraces(
        *m_charts, 4, [this](int t) { return BuildTrace(t); },
        [this](bool on) { m_logic->SetMonitoring(on); });
}

QLayout* CGenericPerfMonDlg::BuildTrace(int t)
{
    auto* controls = new QVBoxLayout;
    m_counters[t] = new QComboBox(this);
    m_ports[t] = new QComboBox(this);
    m_autoRange[t] = new QCheckBox(tr("Auto Range"), this);
    m_maxY[t] = new QLineEdit(this);
    m_maxY[t]->setValidator(new QIntValidator(1, 1000000000, m_maxY[t]));
    m_counters[t]->setMinimumContentsLength(24);
    m_counters[t]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* maxRow = new QHBoxLayout;
    maxRow->addWidget(new QLabel(tr("Max Y:"), this));
    maxRow->addWidget(m_maxY[t]);
    controls->addWidget(m_counters[t]);
    controls->addWidget(m_ports[t]);
    controls->addWidget(m_autoRange[t]);
    controls->addLayout(maxRow);
    controls->addStretch();
    connect(m_counters[t], &QComboBox::activated, this,
            [this, t](int index) { m_logic->SelectCounter(t, index); });
    connect(m_ports[t], &QComboBox::activated, this, [this, t](int index) { m_logic->SelectPort(t, index); });
    connect(m_autoRange[t], &QCheckBox::toggled, this,
            [this, t](bool on)
            {
                if (!m_refreshing)
                    m_logic->Ranges().SetAutoRange(t, on);
            });
    connect(m_maxY[t], &QLineEdit::editingFinished, this, [this, t] { ApplyMaxY(t); });
    return controls;
}

void CGenericPerfMonDlg::FillLists()
{
    const std::vector<std::string> counters = m_logic->CounterChoices();
    const std::vector<std::string>& ports = m_logic->PortNames();
    if (counters.size() == m_filledCounters && ports.size() == m_filledPorts && m_counters[0]->count() > 0)
        return;
    for (int t = 0; t < 4; ++t)
    {
        m_counters[t]->clear();
        for (const std::string& name : counters)
            m_counters[t]->addItem(QString::fromStdString(name));
        m_ports[t]->clear();
        for (const std::string& name : ports)
            m_ports[t]->addItem(QString::fromStdString(name));
    }
    m_filledCounters = counters.size();
    m_filledPorts = ports.size();
}

void CGenericPerfMonDlg::Refresh()
{
    if (!m_logic || m_refreshing || !m_enable)
        return;
    m_refreshing = true;
    setWindowTitle(QString::fromStdString(m_logic->Title()));
    FillLists();
    for (int t = 0; t < 4; ++t)
    {
        m_counters[t]->setCurrentIndex(m_logic->SelectedCounter(t));
        m_ports[t]->setCurrentIndex(m_logic->SelectedPort(t));
        m_ports[t]->setEnabled(m_logic->PortListsEnabled());
        m_autoRange[t]->setChecked(m_logic->Ranges().AutoRange(t));
        m_maxY[t]->setEnabled(m_logic->Ranges().MaxYEnabled(t));
        m_maxY[t]->setText(QString::number(m_logic->Ranges().MaxY(t)));
    }
    ShowMonitoring(m_logic->Monitoring(), m_logic->EnableText());
    m_refreshing = false;
}

void CGenericPerfMonDlg::ApplyMaxY(int trace)
{
    bool ok = false;
    const int value = m_maxY[trace]->text().toInt(&ok);
    if (ok && m_logic->Ranges().MaxYEnabled(trace))
        m_logic->Ranges().SetMaxY(trace, value);
}

// Enter applies every "Max Y:" edit and leaves the window open.
void CGenericPerfMonDlg::ApplyEdits()
{
    for (int t = 0; t < 4; ++t)
        ApplyMaxY(t);
}
