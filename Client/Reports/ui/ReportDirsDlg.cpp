#include "ReportDirsDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

CReportDirsDlg::CReportDirsDlg(CReportDirsDlgLogic& logic, QWidget* parent) : QDialog(parent), m_logic(logic)
{
    setObjectName(QStringLiteral("ReportDirsDlg"));
    setWindowTitle(tr("Report Directory Locations"));
    auto* grid = new QGridLayout;
    for (size_t row = 0; row < CReportDirsDlgLogic::kRows.size(); ++row)
    {
        const CReportDirsDlgLogic::Row& r = CReportDirsDlgLogic::kRows[row];
        m_edits[row] = new QLineEdit(QString::fromStdString(m_logic.Path(row)), this);
        m_edits[row]->setObjectName(QStringLiteral("edit%1").arg(r.editId));
        m_edits[row]->setMinimumWidth(m_edits[row]->fontMetrics().averageCharWidth() * 48);
        m_browse[row] = new QToolButton(this);
        m_browse[row]->setText(QStringLiteral("..."));
        m_browse[row]->setObjectName(QStringLiteral("browse%1").arg(r.browseId));
        auto* label = new QLabel(tr(r.label), this);
        label->setBuddy(m_edits[row]);
        const int line = static_cast<int>(row);
        grid->addWidget(label, line, 0);
        grid->addWidget(m_edits[row], line, 1);
        grid->addWidget(m_browse[row], line, 2);
        connect(m_browse[row], &QToolButton::clicked, this,
                [this, row]
                {
                    m_logic.SetPath(row, m_edits[row]->text().toStdString());
                    if (m_logic.Browse(row))
                        m_edits[row]->setText(QString::fromStdString(m_logic.Path(row)));
                });
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CReportDirsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

void CReportDirsDlg::accept()
{
    for (size_t row = 0; row < m_edits.size(); ++row)
        m_logic.SetPath(row, m_edits[row]->text().toStdString());
    if (m_logic.Apply())
        QDialog::accept();
}
