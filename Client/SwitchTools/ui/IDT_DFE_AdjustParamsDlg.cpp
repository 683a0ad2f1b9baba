#include "IDT_DFE_AdjustParamsDlg.h"

#include "BerChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CIDT_DFE_AdjustParamsDlg::CIDT_DFE_AdjustParamsDlg(const DfeBasis& basis, QWidget* parent)
    : QDialog(parent), m_logic(basis), m_berInt(BerMantissaBox(m_logic.BerIntIndex)),
      m_berExp(BerExponentBox(7, m_logic.BerExpIndex)),
      m_iterations(NumberBox(1, 10, m_logic.IterationsIndex))
{
    setWindowTitle(tr("DFE Adjust Algorithm"));
    setObjectName(QStringLiteral("DfeAdjustParams"));
    auto* steps = new QGridLayout;
    steps->addWidget(new QLabel(tr("Tap")), 0, 1);
    steps->addWidget(new QLabel(tr("Delta")), 0, 2);
    for (int i = 0; i < 5; ++i)
    {
        const auto& step = m_logic.Steps[i];
        m_enabled[i] = new QCheckBox(tr("Step %1").arg(i + 1));
        m_enabled[i]->setChecked(step.Enabled);
        m_taps[i] = NumberBox(0, 4, step.TapIndex);
        m_deltas[i] = new QLineEdit(QString::fromStdString(step.Delta));
        steps->addWidget(m_enabled[i], i + 1, 0);
        steps->addWidget(m_taps[i], i + 1, 1);
        steps->addWidget(m_deltas[i], i + 1, 2);
    }
    auto* iterations = new QHBoxLayout;
    iterations->addWidget(new QLabel(tr("Iterations:")));
    iterations->addWidget(m_iterations);
    iterations->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Go"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CIDT_DFE_AdjustParamsDlg::Go);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(BerRow(m_berInt, m_berExp));
    layout->addLayout(iterations);
    layout->addLayout(steps);
    layout->addWidget(buttons);
}

void CIDT_DFE_AdjustParamsDlg::Go()
{
    m_logic.BerIntIndex = m_berInt->currentIndex();
    m_logic.BerExpIndex = m_berExp->currentIndex();
    m_logic.IterationsIndex = m_iterations->currentIndex();
    for (int i = 0; i < 5; ++i)
        m_logic.Steps[i] = {m_enabled[i]->isChecked(), m_taps[i]->currentIndex(),
                            m_deltas[i]->text().toStdString()};
    if (m_logic.Accept())
        return accept();
    m_deltas[m_logic.FocusStep()]->setFocus();
}
