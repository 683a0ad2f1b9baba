#include "IDT_DFE_MonitorParamsDlg.h"

#include "BerChoice.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

CIDT_DFE_MonitorParamsDlg::CIDT_DFE_MonitorParamsDlg(const DfeBasis& basis, QWidget* parent)
    : QDialog(parent), m_logic(basis), m_berInt(BerMantissaBox(m_logic.BerIntIndex)),
      m_berExp(BerExponentBox(9, m_logic.BerExpIndex)), m_leak(NumberBox(1, 9, m_logic.LeakIndex)),
      m_maxErr(NumberBox(1, 9, m_logic.MaxErrCountIndex)),
      m_iterations(NumberBox(1, 10, m_logic.IterationsIndex))
{
    setWindowTitle(tr("DFE Monitor Algorithm"));
    setObjectName(QStringLiteral("DfeMonitorParams"));
    auto* form = new QFormLayout;
    form->addRow(tr("Leak Rate:"), m_leak);
    form->addRow(tr("Max Err Count:"), m_maxErr);
    form->addRow(tr("Iterations:"), m_iterations);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Go"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CIDT_DFE_MonitorParamsDlg::Go);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(BerRow(m_berInt, m_berExp));
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CIDT_DFE_MonitorParamsDlg::Go()
{
    m_logic.BerIntIndex = m_berInt->currentIndex();
    m_logic.BerExpIndex = m_berExp->currentIndex();
    m_logic.LeakIndex = m_leak->currentIndex();
    m_logic.MaxErrCountIndex = m_maxErr->currentIndex();
    m_logic.IterationsIndex = m_iterations->currentIndex();
    m_logic.Accept();
    accept();
}
