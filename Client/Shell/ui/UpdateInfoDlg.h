#pragma once

#include "UpdateInfoDlgLogic.h"

#include <QDialog>

class QLabel;

// "Tarnwick Update Notice": the installed and the newer version, the update file, and the release notes
// and update manager on offer.
class CUpdateInfoDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CUpdateInfoDlg(CUpdateInfoDlgLogic& logic, QWidget* parent = nullptr);

    QString Field(int row) const; // 0 current version, 1 new version, 2 file name, 3 the notice

private:
    CUpdateInfoDlgLogic& m_logic;
    QLabel* m_fields[4];
};
