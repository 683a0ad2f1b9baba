/*
 * Shows one name field and two either/or choices in a dialog. The constructor fills the widgets
 * from the start values and Result reads them back, so the widgets hold the whole state in
 * between. OK and Cancel only end the dialog; Result returns what the widgets show in both cases,
 * so a caller has to look at the dialog's outcome before using it.
 */
#include "RegBlockDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

CRegBlockDlg::CRegBlockDlg(const RegisterBlockValues& start, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Register Block"));
    auto* form = new QFormLayout;
    m_name = new QLineEdit(QString::fromStdString(start.name), this);
    m_name->setObjectName(QStringLiteral("name"));
    form->addRow(QStringLiteral("Name:"), m_name);
    auto* order = new QGroupBox(QStringLiteral("Bit Order"), this);
    auto* orderLayout = new QVBoxLayout(order);
    // Radio buttons exclude each other among siblings of one parent. Giving each pair its own
    // group box as parent keeps the bit order choice independent of the memory space choice.
    m_msbHi = new QRadioButton(
        QStringLiteral("Most significant bit is Bit 31, least significant bit is Bit 0"), order);
    m_msbLo = new QRadioButton(
        QStringLiteral("Most significant bit is Bit 0, least significant bit is Bit 31"), order);
    m_msbHi->setObjectName(QStringLiteral("msbHi"));
    m_msbLo->setObjectName(QStringLiteral("msbLo"));
    orderLayout->addWidget(m_msbHi);
    orderLayout->addWidget(m_msbLo);
    (start.msbHi ? m_msbHi : m_msbLo)->setChecked(true);
    auto* space = new QGroupBox(QStringLiteral("Memory Space"), this);
    auto* spaceLayout = new QVBoxLayout(space);
    m_maintenance =
        new QRadioButton(QStringLiteral("Registers in this block are in Maintenance memory space"), space);
    m_io = new QRadioButton(QStringLiteral("Registers in this block are in IO memory space"), space);
    m_maintenance->setObjectName(QStringLiteral("maintenance"));
    m_io->setObjectName(QStringLiteral("io"));
    spaceLayout->addWidget(m_maintenance);
    spaceLayout->addWidget(m_io);
    (start.ioSpace ? m_io : m_maintenance)->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(order);
    layout->addWidget(space);
    layout->addWidget(buttons);
    m_name->setFocus();
    m_name->selectAll();
}

// One button per pair is enough, because the constructor checks one of each and exclusivity keeps
// it so. The values are positional and two are neighbouring bools, so swapping them would still
// compile.
RegisterBlockValues CRegBlockDlg::Result() const
{
    return {m_name->text().toStdString(), m_msbHi->isChecked(), m_io->isChecked()};
}
