#pragma once

#include "IDT_Gen2_PacketTraceDlgLogic.h"

#include <QDialog>

#include <array>

class CGatedTimer;
class CPacketGrid;
class CTWKHexEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// "Packet Trace / Filter" (dialog 354): the modeless view over CIDT_Gen2_PacketTraceDlgLogic. Play, Pause
// and Stop, the trace port and routing mode, per port the Trace, Filter and Port Write boxes, and two
// pages: "Comparator Settings" (the four comparators, edited as a packet in the grid, bit by bit, or as
// data) and "Packet Counters" (the accumulated counts and their resets). Closing stops the tool,
// releases its counters and hides the window.
class CIDT_Gen2_PacketTraceTabDlg : public QDialog
{
    Q_OBJECT
public:
    CIDT_Gen2_PacketTraceTabDlg(CRioHal& hal, CNetworkModel& model, const bool& connected,
                                CPerfCounterRegistry& registry, QWidget* parent);

    bool SetTarget(int32_t pe, bool useRoutingTables);
    CIDT_Gen2_PacketTraceDlgLogic& Logic() { return m_logic; }
    CPacketGrid& Grid() { return *m_grid; }
    QTabWidget& Tabs() { return *m_tabs; }
    QCheckBox& EnableBox(int column, int port) { return *m_boxes.at(column).at(port); }
    QPushButton& CounterButton(int column, int port) { return *m_counters.at(column).at(port); }
    void Play();
    void Pause();
    void Stop();
    void Tick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QWidget* MakeComparatorPage();
    QLayout* MakeComparatorChoice();
    QGroupBox* MakeBitsBox();
    QLayout* MakeDataEditors();
    QWidget* MakeCounterPage();
    QWidget* MakeBoxes();
    void FillTracePorts();
    void ShowComparator(int k);
    void ShowCompared();
    void ShowRunState();
    void UpdateCounters();
    void ApplyBinary();
    void ApplyDataValue();
    void ApplyDataMask();
    void PacketEdited();
    void AfterEdit();

    CIDT_Gen2_PacketTraceDlgLogic m_logic;
    CGatedTimer* m_timer;
    QTabWidget* m_tabs;
    CPacketGrid* m_grid;
    QComboBox* m_tracePort;
    QButtonGroup* m_routing;
    QButtonGroup* m_comparator;
    std::array<QCheckBox*, 4> m_enabled{};
    std::array<QLineEdit*, 20> m_valueBits{};
    std::array<QLineEdit*, 20> m_maskBits{};
    CTWKHexEdit* m_dataValue;
    CTWKHexEdit* m_dataMask;
    QPushButton* m_updateTarget;
    QToolButton* m_play;
    QToolButton* m_pause;
    QToolButton* m_stop;
    std::array<std::array<QCheckBox*, 18>, 9> m_boxes{};
    std::array<QWidget*, 18> m_boxRows{};
    std::array<std::array<QPushButton*, 18>, 8> m_counters{};
    std::array<QWidget*, 18> m_counterRows{};
};
