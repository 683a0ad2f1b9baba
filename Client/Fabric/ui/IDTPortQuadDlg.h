#pragma once

#include "IDTPortQuadDlgLogic.h"

#include <QDialog>

class CRioHal;
class QLabel;
class QTreeWidget;

// "IDT Port / Quad Map": a view over CIDTPortQuadDlgLogic, whose SetTarget the opener has run.
class CIDTPortQuadDlg : public QDialog
{
    Q_OBJECT
public:
    CIDTPortQuadDlg(CIDTPortQuadDlgLogic& logic, QWidget* parent);

    QTreeWidget* List() const { return m_list; }
    void Refresh();

private:
    CIDTPortQuadDlgLogic& m_logic;
    QTreeWidget* m_list;
    QLabel* m_status;
};

// Runs the map of an IDT switch modally; nothing for another PE.
void RunIDTPortQuadDlg(QWidget* parent, CRioHal& hal, CNetworkModel& model, CPEPrimitive& pe,
                       const bool& connected, bool useRoutingTables);
