#pragma once

#include "ProbeLinkSettings.h"
#include "ProbeSearch.h"

#include <QTimer>
#include <QWidget>

class CConnectEthernetLogic;
class QPushButton;
class QTreeWidget;

// The Ethernet page of the connection dialog: the target list, "&Find Targets" and "Delete Target".
// The search runs in steps from a timer, so the window keeps painting and answering while it waits.
class CConnectDlg : public QWidget
{
    Q_OBJECT

public:
    CConnectDlg(CConnectEthernetLogic& logic, QWidget* parent);

    // Where the search is sent and answered; the stored settings unless a caller sets others.
    void SetLinkSettings(const ProbeLinkSettings& settings) { m_settings = settings; }
    void FindTargets();
    void StopSearch();
    bool IsSearching() const { return m_search.IsRunning(); }
    QTreeWidget* TargetList() const { return m_list; }
    QPushButton* FindButton() const { return m_find; }

signals:
    // The dialog's caption while searching and after.
    void captionChanged(const QString& caption);

private:
    void SearchStep();
    void ShowRows();
    void DeleteTarget();
    void RowChosen();

    CConnectEthernetLogic& m_logic;
    ProbeLinkSettings m_settings;
    CProbeSearch m_search;
    QTimer m_timer;
    QTreeWidget* m_list;
    QPushButton* m_find;
    QPushButton* m_delete;
};
