#include "BitErrorRatesDlg.h"

#include "ChartSet.h"
#include "OScopeCtrl.h"
#include "RioHal.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CBitErrorRatesDlg::CBitErrorRatesDlg(CRioHal& hal, QWidget* parent)
    : CMonitorWindowOf(parent, CBitErrorRatesLogic::kPlots)
{
    setObjectName(QStringLiteral("BitErrorRatesDlg"));
    m_logic = std::make_unique<CBitErrorRatesLogic>(hal, *m_charts);
    m_logic->InitPlots();
    auto* layout = new QVBoxLayout(this);
    m_buffers = new QComboBox(this);
    for (const std::string& choice : m_logic->BufferChoices())
        m_buffers->addItem(QString::fromStdString(choice));
    connect(m_buffers, &QComboBox::activated, this, [this](int index) { m_logic->SelectBuffer(index); });
    for (int plot : {CBitErrorRatesLogic::kRetries, CBitErrorRatesLogic::kCrcErrors})
    {
        m_caption[plot] = new QLabel(this);
        m_last[plot] = new QLabel(this);
        m_last[plot]->setMinimumWidth(60);
        m_maxY[plot] = new QLineEdit(QStringLiteral("65535.0"), this);
        m_maxY[plot]->setValidator(new QDoubleValidator(1, 1e9, 1, m_maxY[plot]));
        auto* row = new QHBoxLayout;
        if (plot == CBitErrorRatesLogic::kRetries)
            row->addWidget(m_buffers);
        row->addWidget(m_caption[plot], 1);
        row->addWidget(new QLabel(tr("Last Reading:"), this));
        row->addWidget(m_last[plot]);
        row->addWidget(new QLabel(tr("Max Y:"), this));
        row->addWidget(m_maxY[plot]);
        layout->addLayout(row);
        layout->addWidget(m_charts->Chart(plot), 1);
        connect(m_maxY[plot], &QLineEdit::editingFinished, this, [this, plot] { ApplyMaxY(plot); });
    }
    m_caption[CBitErrorRatesLogic::kCrcErrors]->setText(tr("Inbound CRC Errors"));
    QHBoxLayout* buttons =
        MakeButtonRow([this](bool on) { m_logic->SetMonitoring(on); }, [this] { m_logic->Report(); });
    buttons->addStretch();
    layout->addLayout(buttons);
    Refresh();
}

CBitErrorRatesDlg::~CBitErrorRatesDlg() = default;

void CBitErrorRatesDlg::Refresh()
{
    if (!m_logic || m_refreshing || !m_enable)
        return;
    m_refreshing = true;
    setWindowTitle(QString::fromStdString(m_logic->Title()));
    m_buffers->setCurrentIndex(m_logic->Buffer());
    m_caption[CBitErrorRatesLogic::kRetries]->setText(QString::fromStdString(m_logic->Caption()));
    for (int plot : {CBitErrorRatesLogic::kRetries, CBitErrorRatesLogic::kCrcErrors})
        m_last[plot]->setText(QString::fromStdString(m_logic->LastReading(plot)));
    ShowMonitoring(m_logic->Monitoring(), m_logic->EnableText());
    m_refreshing = false;
}

void CBitErrorRatesDlg::ApplyMaxY(int plot)
{
    bool ok = false;
    const double value = m_maxY[plot]->text().toDouble(&ok);
    if (ok && value > 0)
        m_logic->SetMaxY(plot, value);
}

void CBitErrorRatesDlg::ApplyEdits()
{
    for (int plot : {CBitErrorRatesLogic::kRetries, CBitErrorRatesLogic::kCrcErrors})
        ApplyMaxY(plot);
}
