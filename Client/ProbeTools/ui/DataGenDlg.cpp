#include "DataGenDlg.h"

#include "BusyGate.h"
#include "DynamicDGDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <iterator>

namespace
{
struct TypeButton
{
    uint32_t type;
    const char* text;
};
// The doorbell and message buttons exist but are not offered.
const TypeButton kTypes[6] = {
    {CDataGenDlgLogic::kSwrite, "SWRITE"},     {CDataGenDlgLogic::kNwrite, "NWRITE"},
    {CDataGenDlgLogic::kNwriteR, "NWRITE_R"},  {CDataGenDlgLogic::kNread, "NREAD"},
    {CDataGenDlgLogic::kDoorbell, "Doorbell"}, {CDataGenDlgLogic::kMessage, "Message"}};

bool RunProfileEditor(CDataGenDlg& window)
{
    CDataGenDlgLogic& logic = window.Logic();
    CDynamicDGDlg editor(&window);
    editor.SetProfile(CDataGenDlgLogic::kMaxRate, CDataGenDlgLogic::kMaxSteps, &logic.Steps(),
                      &logic.RepeatFlag());
    editor.SetRateCaption(logic.ProfileRateCaption());
    return editor.exec() == QDialog::Accepted;
}
} // namespace

CDataGenDlg::CDataGenDlg(CRioHal& hal, QWidget* parent)
    : QDialog(parent), m_logic(hal), m_editor(&RunProfileEditor), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("DataGenDlg"));
    setWindowTitle(QStringLiteral("Traffic Generator"));
    setModal(false);
    m_timer->setInterval(CDataGenDlgLogic::kTimerMs);
    // The tick polls the generator; it waits while a long operation holds the link.
    connect(m_timer, &QTimer::timeout, this,
            [this]
            {
                if (!CBusyGate::Instance().IsBusy())
                    m_logic.OnTimer();
            });
    m_enable = new QCheckBox(QStringLiteral("&Enable"), this);
    connect(m_enable, &QCheckBox::clicked, this,
            [this](bool checked)
            {
                TakeTexts();
                m_logic.OnEnable(checked);
            });
    m_status = new QPlainTextEdit(this);
    m_status->setReadOnly(true);
    m_status->setMaximumHeight(m_status->fontMetrics().height() * 3);
    auto* grid = new QGridLayout(this);
    grid->addWidget(MakeRateGroup(), 0, 0, 1, 2);
    grid->addWidget(MakeTransactionGroup(), 1, 0);
    grid->addWidget(MakeDestinationGroup(), 1, 1);
    grid->addWidget(MakeRemoteGroup(), 2, 0, 1, 2);
    grid->addWidget(m_enable, 3, 0);
    grid->addWidget(m_status, 4, 0, 1, 2);
    m_logic.SetChanged([this] { UpdateControls(); });
    UpdateControls();
}

QGroupBox* CDataGenDlg::MakeRateGroup()
{
    m_rateGroup = new QGroupBox(this);
    m_slider = new QSlider(Qt::Horizontal, m_rateGroup);
    m_slider->setRange(int(CDataGenDlgLogic::kMinRate), int(CDataGenDlgLogic::kMaxRate));
    m_slider->setPageStep(10000);
    // Each new rate is one exchange with the probe: only where the slider comes to rest.
    m_slider->setTracking(false);
    m_rateText = new QLineEdit(m_rateGroup);
    m_rateText->setReadOnly(true);
    m_rateText->setMaximumWidth(90);
    connect(m_slider, &QSlider::sliderMoved, this,
            [this](int value) { m_rateText->setText(QString::number(value)); });
    connect(m_slider, &QSlider::valueChanged, this,
            [this](int value) { m_logic.OnSliderMoved(uint32_t(value)); });
    m_fixed = new QRadioButton(QStringLiteral("&Fixed"), m_rateGroup);
    m_dynamic = new QRadioButton(QStringLiteral("D&ynamic"), m_rateGroup);
    m_profile = new QPushButton(QStringLiteral("..."), m_rateGroup);
    m_profile->setMaximumWidth(40);
    connect(m_fixed, &QRadioButton::clicked, this, [this] { m_logic.OnFixed(); });
    connect(m_dynamic, &QRadioButton::clicked, this,
            [this]
            {
                if (m_logic.OnDynamic())
                    EditProfile();
            });
    connect(m_profile, &QPushButton::clicked, this, &CDataGenDlg::EditProfile);
    auto* layout = new QGridLayout(m_rateGroup);
    layout->addWidget(m_slider, 0, 0, 1, 3);
    layout->addWidget(m_rateText, 0, 3);
    layout->addWidget(m_fixed, 1, 0);
    layout->addWidget(m_dynamic, 1, 1);
    layout->addWidget(m_profile, 1, 2, Qt::AlignLeft);
    return m_rateGroup;
}

QGroupBox* CDataGenDlg::MakeTransactionGroup()
{
    auto* group = new QGroupBox(QStringLiteral("RapidIO Transaction"), this);
    auto* layout = new QGridLayout(group);
    for (size_t i = 0; i < std::size(kTypes); ++i)
    {
        m_types[i] = new QRadioButton(QString::fromLatin1(kTypes[i].text), group);
        m_types[i]->setVisible(kTypes[i].type <= CDataGenDlgLogic::kNread);
        layout->addWidget(m_types[i], int(i % 2), int(i / 2));
        connect(m_types[i], &QRadioButton::clicked, this,
                [this, type = kTypes[i].type]
                {
                    m_logic.SetTransactionType(type);
                    UpdateControls();
                });
    }
    auto* priority = new QGroupBox(QStringLiteral("Priority"), group);
    auto* row = new QHBoxLayout(priority);
    for (uint32_t p = 0; p < m_priorities.size(); ++p)
    {
        m_priorities[p] = new QRadioButton(QString::number(p), priority);
        row->addWidget(m_priorities[p]);
        connect(m_priorities[p], &QRadioButton::clicked, this, [this, p] { m_logic.SetPriority(p); });
    }
    layout->addWidget(priority, 2, 0, 1, 3);
    return group;
}

QGroupBox* CDataGenDlg::MakeDestinationGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Destination"), this);
    m_destID = new QLineEdit(group);
    m_address = new QLineEdit(group);
    m_size = new QLineEdit(group);
    auto* showRoute = new QPushButton(QStringLiteral("Show &Route"), group);
    connect(showRoute, &QPushButton::clicked, this,
            [this]
            {
                TakeTexts();
                m_logic.OnShowRoute();
            });
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("DestID:"), m_destID);
    form->addRow(QStringLiteral("RapidIO Address:"), m_address);
    form->addRow(QStringLiteral("Buffer Size:"), m_size);
    form->addRow(showRoute);
    return group;
}

QGroupBox* CDataGenDlg::MakeRemoteGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Remote Generator"), this);
    m_control = new QLineEdit(group);
    m_test = new QPushButton(QStringLiteral("&Test"), group);
    connect(m_test, &QPushButton::clicked, this,
            [this]
            {
                TakeTexts();
                m_logic.OnTest();
            });
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("Control Structure Address:"), group));
    row->addWidget(m_control, 1);
    row->addWidget(m_test);
    return group;
}

bool CDataGenDlg::Bind(CPEPrimitive* source, const bool* connected, CNetworkModel* model,
                       std::function<void()> redraw)
{
    if (!m_logic.SetSource(source, connected, model, std::move(redraw)))
        return false;
    for (QLineEdit* edit : {m_destID, m_address, m_size, m_control})
        edit->clear();
    UpdateControls();
    return true;
}

void CDataGenDlg::TakeTexts()
{
    m_logic.destIDText = m_destID->text().trimmed().toStdString();
    m_logic.addressText = m_address->text().trimmed().toStdString();
    m_logic.sizeText = m_size->text().trimmed().toStdString();
    m_logic.controlText = m_control->text().trimmed().toStdString();
}

void CDataGenDlg::EditProfile()
{
    const bool accepted = m_editor && m_editor(*this);
    m_logic.ProfileEdited(accepted);
}

void CDataGenDlg::UpdateControls()
{
    setWindowTitle(m_logic.NodeID() < 0 ? QStringLiteral("Traffic Generator")
                                        : QString::fromStdString(m_logic.Title()));
    const bool settings = m_logic.SettingsEnabled();
    m_rateGroup->setTitle(QString::fromStdString(CDataGenDlgLogic::RateCaption(m_logic.TransactionType())));
    {
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(int(m_logic.SliderPosition()));
    }
    m_rateText->setText(QString::fromStdString(m_logic.RateText()));
    m_slider->setEnabled(m_logic.SliderEnabled());
    m_fixed->setChecked(m_logic.IsFixedMode());
    m_dynamic->setChecked(!m_logic.IsFixedMode());
    m_fixed->setEnabled(settings);
    m_dynamic->setEnabled(settings);
    m_profile->setEnabled(m_logic.ProfileButtonEnabled());
    for (size_t i = 0; i < std::size(kTypes); ++i)
    {
        m_types[i]->setChecked(kTypes[i].type == m_logic.TransactionType());
        m_types[i]->setEnabled(settings);
    }
    for (uint32_t p = 0; p < m_priorities.size(); ++p)
    {
        m_priorities[p]->setChecked(p == m_logic.Priority());
        m_priorities[p]->setEnabled(settings);
    }
    m_destID->setEnabled(settings);
    m_control->setEnabled(m_logic.IsRemoteSource());
    m_test->setEnabled(m_logic.IsRemoteSource());
    m_enable->setChecked(m_logic.IsEnabled());
    m_status->setPlainText(QString::fromStdString(m_logic.StatusLine()));
    if (m_logic.TimerRunning() && !m_timer->isActive())
        m_timer->start();
    else if (!m_logic.TimerRunning())
        m_timer->stop();
}

// Enter checks the destination ID again; it does not close the window.
void CDataGenDlg::accept()
{
    TakeTexts();
    m_logic.OnOk();
}

void CDataGenDlg::reject()
{
    if (m_logic.QueryClose())
        hide();
}

void CDataGenDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    reject();
}
