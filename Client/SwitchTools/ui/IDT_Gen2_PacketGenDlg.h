#pragma once

#include "IDT_Gen2_PacketGenDlgLogic.h"

#include <QDialog>

class CPacketGrid;
class CTWKHexEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Packet Generation and Capture" (dialog 305): the modeless view over CIDT_Gen2_PacketGenDlgLogic: the
// flow type and ports, the packet grid, the raw and data hex editors, the packet list with its file, and
// Send. Made once by the frame and re-targeted; closing hides it.
class CIDT_Gen2_PacketGenDlg : public QDialog
{
    Q_OBJECT
public:
    CIDT_Gen2_PacketGenDlg(CRioHal& hal, CNetworkModel& model, const bool& connected, QWidget* parent);

    bool SetTarget(int32_t pe, bool useRoutingTables);
    CIDT_Gen2_PacketGenDlgLogic& Logic() { return m_logic; }
    CPacketGrid& Grid() { return *m_grid; }
    QListWidget& List() { return *m_list; }
    // After any change of the packet: the grid and the editors show it.
    void Refresh();
    void Send();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetUpControls();
    QLayout* MakeTop();
    QGroupBox* MakeScenarioBox();
    QGroupBox* MakeAddressBox();
    QLayout* MakeEditors();
    QWidget* MakeList();
    QPushButton* Button(const char* text, void (CIDT_Gen2_PacketGenDlg::*slot)());
    void FillPorts();
    void FillList(int select);
    void ShowScenario();
    void TakeSettings();
    void UpdateRaw();
    void UpdateData();
    void Randomize();
    void FillData();
    void EditEntry();
    void AddEntry();
    void MoveUp();
    void MoveDown();
    void DeleteEntry();
    void UpdateEntry();
    void OpenFile();
    void SaveFile();
    void SelectionChanged();

    CIDT_Gen2_PacketGenDlgLogic m_logic;
    CPacketGrid* m_grid;
    QComboBox* m_flow;
    QComboBox* m_start;
    QComboBox* m_end;
    QComboBox* m_test;
    QButtonGroup* m_scenario;
    QButtonGroup* m_addressSize;
    QLabel* m_scenarioPicture;
    QCheckBox* m_autoCrc;
    CTWKHexEdit* m_raw;
    CTWKHexEdit* m_data;
    QPushButton* m_rawUpdate;
    QPushButton* m_dataUpdate;
    QPushButton* m_randomize;
    QPushButton* m_fill;
    QLineEdit* m_pattern;
    QListWidget* m_list;
    QPushButton* m_edit;
    QPushButton* m_moveUp;
    QPushButton* m_moveDown;
    QPushButton* m_delete;
};
