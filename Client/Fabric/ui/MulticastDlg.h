#pragma once

#include "MulticastDlgLogic.h"

#include <QDialog>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The "Multicast Configuration Dialog": a view over CMulticastDlgLogic.
class CMulticastDlg : public QDialog
{
    Q_OBJECT
public:
    CMulticastDlg(CNetworkModel& model, CPEPrimitive& pe, const bool& connected, QWidget* parent);

    CMulticastDlgLogic& Logic() { return m_logic; }

protected:
    void accept() override;

private:
    QGroupBox* MakeIDGroup();
    QGroupBox* MakePortGroup();
    void BuildMenu(const bool& connected);
    void ShowMask();
    void ShowIDs();
    void PortsChanged();
    void AddID();

    CMulticastDlgLogic m_logic;
    QComboBox* m_masks;
    QListWidget* m_ids;
    QLineEdit* m_edit;
    QPushButton* m_add;
    QPushButton* m_remove;
    QListWidget* m_ports;
    QAction* m_hex = nullptr;
    QAction* m_decimal = nullptr;
    bool m_loading = false;
};

// Runs the dialog modally on pe; the view and the browser open it through this.
void RunMulticastDlg(QWidget* parent, CNetworkModel& model, CPEPrimitive& pe, const bool& connected);
