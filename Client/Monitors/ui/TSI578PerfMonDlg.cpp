/*
 * Shows four counter traces and passes the user's choices to the logic, which holds the state. The
 * constructor sets up the logic, then the controls, then calls Refresh to fill them. From there
 * choices travel from control to logic through the connections of ConnectTrace, and state travels
 * back through Refresh, with m_refreshing keeping the second path from setting off the first. Max
 * Y is read from its edit by ApplyMaxY, when editing ends or ApplyEdits runs.
 */
#include "TSI578PerfMonDlg.h"

#include "ChartSet.h"
#include "RioHal.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

CTSI578PerfMonDlg::CTSI578PerfMonDlg(CRioHal& hal, QWidget* parent) : CMonitorWindowOf(parent, 4)
{
    setObjectName(QStringLiteral("TSI578PerfMonDlg"));
    setWindowTitle(tr("IDT Tsi-57x Performance Monitor"));
    for (int t = 0; t < 4; ++t)
        m_charts->SetPlotYUnits(t, "Count/s");
    // Must come before LayOutTraces and Refresh: Refresh returns at once without a logic, and the
    // connections made for the controls call it unchecked.
    m_logic = std::make_unique<CTsi578PerfMonLogic>(hal, *m_charts);
    LayOutTraces(
        *m_charts, 4, [this](int t) { return BuildTrace(t); },
        [this](bool on) { m_logic->SetMonitoring(on); });
    Refresh();
}

CTSI578PerfMonDlg::~CTSI578PerfMonDlg() = default;

QLayout* CTSI578PerfMonDlg::BuildTrace(int t)
{
    TraceControls& c = m_traces[t];
    c.event = new QComboBox(this);
    for (const std::string& name : CTsi578PerfMonLogic::EventNames())
        c.event->addItem(QString::fromStdString(name));
    c.counter = new QComboBox(this);
    for (int n = 0; n < CTsi578PerfMonLogic::kCounters; ++n)
        c.counter->addItem(tr("Counter %1").arg(n));
    c.port = new QComboBox(this);
    for (int p = 0; p < CTsi578PerfMonLogic::kPorts; ++p)
        c.port->addItem(tr("Port %1").arg(p));
    c.in = new QRadioButton(tr("In"), this);
    c.out = new QRadioButton(tr("Out"), this);
    // Radio buttons under one parent exclude each other, and the buttons of all four traces have
    // the dialog as parent. A group per trace keeps a choice of In on one trace from clearing the
    // direction of another.
    auto* direction = new QButtonGroup(this);
    direction->addButton(c.in);
    direction->addButton(c.out);
    c.autoRange = new QCheckBox(tr("Auto Range"), this);
    c.maxY = new QLineEdit(this);
    c.maxY->setValidator(new QIntValidator(1, 1000000000, c.maxY));

    for (int p = 0; p < 4; ++p)
        c.priorities[p] = new QCheckBox(QString::number(p), this);
    ConnectTrace(t);
    return LayOutTrace(c);
}

// Each choice of the trace goes to the logic; the check boxes and the direction only when the user
// changes them, not while Refresh shows the logic's state.
void CTSI578PerfMonDlg::ConnectTrace(int t)
{
    const TraceControls& c = m_traces[t];
    // The activated signal comes only from a user's pick, not from setCurrentIndex, so the three
    // lists need no m_refreshing check.
    connect(c.event, &QComboBox::activated, this, [this, t](int index) { m_logic->SelectEvent(t, index); });
    connect(c.counter, &QComboBox::activated, this,
            [this, t](int index) { m_logic->SelectCounter(t, index); });
    connect(c.port, &QComboBox::activated, this, [this, t](int index) { m_logic->SelectPort(t, index); });
    // In and Out exclude each other, so Out's signal covers both: picking In unchecks Out and
    // sends SetOut(t, false).
    connect(c.out, &QRadioButton::toggled, this,
            [this, t](bool out)
            {
                if (!m_refreshing)
                    m_logic->SetOut(t, out);
            });
    connect(c.autoRange, &QCheckBox::toggled, this,
            [this, t](bool on)
            {
                if (!m_refreshing)
                    m_logic->Ranges().SetAutoRange(t, on);
            });
    connect(c.maxY, &QLineEdit::editingFinished, this, [this, t] { ApplyMaxY(t); });
    for (int p = 0; p < 4; ++p)
        connect(c.priorities[p], &QCheckBox::toggled, this,
                [this, t, p](bool on)
                {
                    if (!m_refreshing)
                        m_logic->SetPriority(t, p, on);
                });
}

// The returned layout has no parent yet; LayOutTraces adds it to its grid, which takes it over.
QLayout* CTSI578PerfMonDlg::LayOutTrace(const TraceControls& c)
{
    auto* layout = new QVBoxLayout;
    layout->addWidget(c.event);
    auto* row = new QHBoxLayout;
    row->addWidget(c.counter);
    row->addWidget(c.port);
    layout->addLayout(row);
    auto* flags = new QHBoxLayout;
    flags->addWidget(c.in);
    flags->addWidget(c.out);
    flags->addSpacing(8);
    for (QCheckBox* priority : c.priorities)
        flags->addWidget(priority);
    flags->addStretch();
    layout->addLayout(flags);
    auto* range = new QHBoxLayout;
    range->addWidget(c.autoRange);
    range->addWidget(new QLabel(tr("Max Y:"), this));
    range->addWidget(c.maxY);
    layout->addLayout(range);
    layout->addStretch();
    return layout;
}

void CTSI578PerfMonDlg::Refresh()
{
    // m_enable is made after the last BuildTrace, so testing it also proves that the controls used
    // below exist. The m_refreshing test stops a Refresh from nesting in itself.
    if (!m_logic || m_refreshing || !m_enable)
        return;
    m_refreshing = true;
    setWindowTitle(QString::fromStdString(m_logic->Title()));
    for (int t = 0; t < 4; ++t)
    {
        TraceControls& c = m_traces[t];
        c.event->setCurrentIndex(m_logic->Event(t));
        c.event->setEnabled(m_logic->EventEnabled(t));
        c.counter->setCurrentIndex(m_logic->Counter(t));
        c.port->setCurrentIndex(m_logic->Port(t));
        (m_logic->Out(t) ? c.out : c.in)->setChecked(true);
        for (int p = 0; p < 4; ++p)
            c.priorities[p]->setChecked(m_logic->Priority(t, p));
        c.autoRange->setChecked(m_logic->Ranges().AutoRange(t));
        c.maxY->setEnabled(m_logic->Ranges().MaxYEnabled(t));
        c.maxY->setText(QString::number(m_logic->Ranges().MaxY(t)));
    }
    ShowMonitoring(m_logic->Monitoring(), m_logic->EnableText());
    m_refreshing = false;
}

void CTSI578PerfMonDlg::ApplyMaxY(int trace)
{
    bool ok = false;
    const int value = m_traces[trace].maxY->text().toInt(&ok);
    // An edit that is disabled only displays the logic's value, so ApplyEdits, which visits all
    // four traces, must not write it back. Text that is no whole number gives ok false and changes
    // nothing.
    if (ok && m_logic->Ranges().MaxYEnabled(trace))
        m_logic->Ranges().SetMaxY(trace, value);
}

void CTSI578PerfMonDlg::ApplyEdits()
{
    for (int t = 0; t < 4; ++t)
        ApplyMaxY(t);
}
