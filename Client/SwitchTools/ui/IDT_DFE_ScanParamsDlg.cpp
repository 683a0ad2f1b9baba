#include "IDT_DFE_ScanParamsDlg.h"

#include "BerChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using F = CIDT_DFE_ScanParamsDlgLogic;

CIDT_DFE_ScanParamsDlg::CIDT_DFE_ScanParamsDlg(const DfeBasis& basis, QWidget* parent)
    : QDialog(parent), m_logic(basis), m_berInt(BerMantissaBox(m_logic.BerIntIndex)),
      m_berExp(BerExponentBox(7, m_logic.BerExpIndex)), m_clearTaps(new QCheckBox(tr("Clear Taps at Start"))),
      m_ratioTime(new QLabel), m_oneTime(new QLabel)
{
    setWindowTitle(tr("DFE Scan Algorithm"));
    setObjectName(QStringLiteral("DfeScanParams"));
    m_clearTaps->setChecked(m_logic.ClearTaps);
    auto* grid = new QGridLayout;
    const char* heads[] = {"From", "To", "By", "Max Errs"};
    for (int c = 0; c < 4; ++c)
        grid->addWidget(new QLabel(tr(heads[c])), 0, c + 1, Qt::AlignCenter);
    for (int k = 0; k < 5; ++k)
    {
        grid->addWidget(new QLabel(tr("Tap %1").arg(k)), k + 1, 0);
        const F::TapText& t = m_logic.Taps[k];
        const std::string* texts[] = {&t.Min, &t.Max, &t.Delta, &t.MaxErrs};
        for (int c = 0; c < 4; ++c)
        {
            m_edits[k][c] = new QLineEdit(QString::fromStdString(*texts[c]));
            m_edits[k][c]->setMaximumWidth(
                m_edits[k][c]->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
            grid->addWidget(m_edits[k][c], k + 1, c + 1);
            connect(m_edits[k][c], &QLineEdit::textChanged, this, &CIDT_DFE_ScanParamsDlg::UpdateTimes);
        }
    }
    auto* ber = BerRow(m_berInt, m_berExp);
    connect(m_berInt, &QComboBox::currentIndexChanged, this, &CIDT_DFE_ScanParamsDlg::UpdateTimes);
    connect(m_berExp, &QComboBox::currentIndexChanged, this, &CIDT_DFE_ScanParamsDlg::UpdateTimes);
    auto* ratio = new QPushButton(tr("Go (Ratio)"));
    auto* one = new QPushButton(tr("Go (1-at-a-Time)"));
    auto* cancel = new QPushButton(tr("Cancel"));
    connect(ratio, &QPushButton::clicked, this, [this] { Go(true); });
    connect(one, &QPushButton::clicked, this, [this] { Go(false); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* times = new QGridLayout;
    times->addWidget(ratio, 0, 0);
    times->addWidget(m_ratioTime, 0, 1);
    times->addWidget(one, 1, 0);
    times->addWidget(m_oneTime, 1, 1);
    times->addWidget(cancel, 2, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(ber);
    layout->addWidget(m_clearTaps);
    layout->addLayout(grid);
    layout->addLayout(times);
    UpdateTimes();
}

QLineEdit* CIDT_DFE_ScanParamsDlg::Edit(int tap, F::Field field) const
{
    return field == F::kNone ? nullptr : m_edits[tap][field - F::kMin];
}

void CIDT_DFE_ScanParamsDlg::Take()
{
    m_logic.BerIntIndex = m_berInt->currentIndex();
    m_logic.BerExpIndex = m_berExp->currentIndex();
    m_logic.ClearTaps = m_clearTaps->isChecked();
    for (int k = 0; k < 5; ++k)
        m_logic.Taps[k] = {m_edits[k][0]->text().toStdString(), m_edits[k][1]->text().toStdString(),
                           m_edits[k][2]->text().toStdString(), m_edits[k][3]->text().toStdString()};
}

void CIDT_DFE_ScanParamsDlg::UpdateTimes()
{
    Take();
    m_ratioTime->setText(QString::fromStdString(m_logic.RatioTimeText()));
    m_oneTime->setText(QString::fromStdString(m_logic.OneAtATimeTimeText()));
}

void CIDT_DFE_ScanParamsDlg::Go(bool ratio)
{
    Take();
    if (m_logic.Accept(ratio))
        return accept();
    if (QLineEdit* edit = Edit(m_logic.FocusTap(), m_logic.FocusField()))
    {
        edit->setFocus();
        edit->selectAll();
    }
}
