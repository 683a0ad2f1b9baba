#pragma once

#include "RoutingTableEditorLogic.h"

#include <QDialog>

class CRioHal;
class QComboBox;
class QGroupBox;
class QLayout;
class QLineEdit;
class QTreeWidget;

// The "Routing Table Editor": a view over CRoutingTableEditorLogic.
class CRoutingTableEditor : public QDialog
{
    Q_OBJECT
public:
    CRoutingTableEditor(CRioHal& hal, CNetworkModel& model, CPEPrimitive* pe, const bool& connected,
                        QWidget* parent);

    CRoutingTableEditorLogic& Logic() { return m_logic; }
    void FillList();

protected:
    void reject() override;

private:
    QLayout* MakeButtons();
    QGroupBox* MakeEntryBox();
    void ShowEntry();

    CRoutingTableEditorLogic m_logic;
    QComboBox* m_tables;
    QTreeWidget* m_list;
    QLineEdit* m_destID;
    QLineEdit* m_port;
};

// Runs the editor modally on pe; the view and the browser open it through this.
void RunRoutingTableEditor(QWidget* parent, CRioHal& hal, CNetworkModel& model, CPEPrimitive* pe,
                           const bool& connected);
