#pragma once

#include "MulticastDlgLogic.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <QDialog>

class CCommandTable;
class CRioHal;
struct CommandDef;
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
    CMulticastDlg(CRioHal& hal, CNetworkModel& model, CPEPrimitive& pe, const bool& connected,
                  QWidget* parent);
    ~CMulticastDlg() override;

    CMulticastDlgLogic& Logic() { return m_logic; }

protected:
    void accept() override;

private:
    QGroupBox* MakeIDGroup();
    QGroupBox* MakePortGroup();
    // The menu's commands: the base of the IDs shown and the download.
    enum Command : int32_t
    {
        kHex = 1,
        kDecimal,
        kDownload,
    };
    std::vector<CommandDef> CommandList(const bool& connected);
    void BuildMenu(const bool& connected);
    void ShowBase(int base);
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
    std::unique_ptr<CCommandTable> m_commands;
    bool m_loading = false;
};

// Runs the dialog modally on pe; the view and the browser open it through this.
void RunMulticastDlg(QWidget* parent, CRioHal& hal, CNetworkModel& model, CPEPrimitive& pe,
                     const bool& connected);
