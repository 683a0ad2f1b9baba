/*
 * Shows a read and a write plot, each with its priority list, caption, rate and Max Y, over a
 * logic that holds the state. The constructor makes the logic before the controls, whose
 * connections call it, and ends with Refresh, which fills the lists and captions. Later choices go
 * to the logic directly, and Refresh brings its state back. Refresh leaves the Max Y fields alone,
 * so they keep what was typed.
 */
#include "ThruputDlg.h"

#include "ChartSet.h"
#include "OScopeCtrl.h"
#include "RioHal.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CThruputDlg::CThruputDlg(CRioHal& hal, QWidget* parent) : CMonitorWindowOf(parent, 2)
{
    setObjectName(QStringLiteral("ThruputDlg"));
    m_logic = std::make_unique<CThruputLogic>(hal, *m_charts);
    m_logic->InitPlots();
    auto* layout = new QVBoxLayout(this);
    for (int plot : {CThruputLogic::kRead, CThruputLogic::kWrite})
    {
        m_caption[plot] = new QLabel(this);
        m_priority[plot] = new QComboBox(this);
        m_rate[plot] = new QLabel(QStringLiteral("0.000"), this);
        m_rate[plot]->setMinimumWidth(80);
        m_maxY[plot] = new QLineEdit(QStringLiteral("2000.0"), this);
        m_maxY[plot]->setValidator(new QDoubleValidator(0.001, 1e9, 3, m_maxY[plot]));
        auto* row = new QHBoxLayout;
        row->addWidget(m_priority[plot]);
        row->addWidget(m_caption[plot], 1);
        row->addWidget(m_rate[plot]);
        row->addWidget(new QLabel(tr("Max Y:"), this));
        row->addWidget(m_maxY[plot]);
        layout->addLayout(row);
        layout->addWidget(m_charts->Chart(plot), 1);
        connect(m_priority[plot], &QComboBox::activated, this,
                [this, plot](int index) { m_logic->SelectPriority(plot, index); });
        connect(m_maxY[plot], &QLineEdit::editingFinished, this, [this, plot] { ApplyMaxY(plot); });
    }
    QHBoxLayout* buttons =
        MakeButtonRow([this](bool on) { m_logic->SetMonitoring(on); }, [this] { m_logic->Report(); });
    buttons->addStretch();
    layout->addLayout(buttons);
    Refresh();
}

CThruputDlg::~CThruputDlg() = default;

void CThruputDlg::Refresh()
{
    // m_enable is set only after the widgets of both plots are made, so it stands for all of them
    // here.
    if (!m_logic || m_refreshing || !m_enable)
        return;
    m_refreshing = true;
    setWindowTitle(QString::fromStdString(m_logic->Title()));
    const std::vector<std::string> choices = m_logic->PriorityChoices();
    for (int plot : {CThruputLogic::kRead, CThruputLogic::kWrite})
    {
        // Refills a list only when it is empty or the number of choices has changed. With 4
        // choices, say, the first call fills both lists and stores 4, and the next call leaves
        // them as they are.
        if (m_priorities != choices.size() || m_priority[plot]->count() == 0)
        {
            m_priority[plot]->clear();
            for (const std::string& choice : choices)
                m_priority[plot]->addItem(QString::fromStdString(choice));
        }
        m_priority[plot]->setCurrentIndex(plot == CThruputLogic::kRead ? m_logic->ReadPriority()
                                                                       : m_logic->WritePriority());
        m_caption[plot]->setText(QString::fromStdString(m_logic->Caption(plot)));
        // An empty rate text leaves the last one standing, at first the "0.000" from the
        // constructor.
        if (!m_logic->RateText(plot).empty())
            m_rate[plot]->setText(QString::fromStdString(m_logic->RateText(plot)));
    }
    // Stored after the loop: set within it, the new count would keep the write list from being
    // refilled.
    m_priorities = choices.size();
    ShowMonitoring(m_logic->Monitoring(), m_logic->EnableText());
    m_refreshing = false;
}

void CThruputDlg::ApplyMaxY(int plot)
{
    bool ok = false;
    const double value = m_maxY[plot]->text().toDouble(&ok);
    // Zero, negative or unreadable input is dropped and the plot keeps its scale.
    if (ok && value > 0)
        m_logic->SetMaxY(plot, value);
}

void CThruputDlg::ApplyEdits()
{
    for (int plot : {CThruputLogic::kRead, CThruputLogic::kWrite})
        ApplyMaxY(plot);
}
