#pragma once

#include "ServerInfoDlgLogic.h"

#include <QDialog>

class QTreeWidget;

// The connected probe's server information: one row per line, the name and its value in two columns.
class CServerInfoDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CServerInfoDlg(QWidget* parent);

    // Before the dialog is shown; either may be absent.
    void SetInfo(const ServerInfoRecord* record, const CServerCaps* capabilities);
    QTreeWidget* Lines() const { return m_lines; }

private:
    CServerInfoDlgLogic m_logic;
    QTreeWidget* m_lines;
};
