#pragma once

#include "ReportDirsDlgLogic.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QToolButton;

// "Report Directory Locations" (dialog 261): the output folder of each kind of report, typed or chosen
// with its "..." button. OK stores them; a failed store keeps the dialog open.
class CReportDirsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CReportDirsDlg(CReportDirsDlgLogic& logic, QWidget* parent = nullptr);

    QLineEdit* PathEdit(size_t row) const { return m_edits.at(row); }
    QToolButton* BrowseButton(size_t row) const { return m_browse.at(row); }
    void accept() override;

private:
    CReportDirsDlgLogic& m_logic;
    std::array<QLineEdit*, CReportDirsDlgLogic::kRows.size()> m_edits{};
    std::array<QToolButton*, CReportDirsDlgLogic::kRows.size()> m_browse{};
};
