#pragma once

// moc cannot parse the 128-bit integer's comparison operators; it needs none of it.
#ifndef Q_MOC_RUN
#include "VavozSRioToPCIeLogic.h"
#endif

#include <QWidget>

#include <array>

class CTransWindowGraph;
class QComboBox;
class QLineEdit;
class QPushButton;

// "RapidIO to PCIe Bridge": the eight inbound windows, each with On/Off, its RapidIO start and end,
// its size and its PCIe address, a graph of both sides and the translation test. Closing hides it;
// destroying it releases the windows it enabled.
class CVavozSRioToPCIeDlg : public QWidget
{
    Q_OBJECT

public:
    CVavozSRioToPCIeDlg(CRioHal& hal, const CNetworkModel& model, CBridgeTarget::Flag connected,
                        CBridgeTarget::Flag useRoutingTables, QWidget* parent);

    void SetTarget(const CPEPrimitive* pe);
    void Refresh();
    CVavozSRioToPCIeLogic& Logic() { return m_logic; }
    CTransWindowGraph* Graph() const { return m_graph; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Row
    {
        QPushButton* onOff;
        QLineEdit* start;
        QLineEdit* end;
        QComboBox* size;
        QLineEdit* translated;
    };
    void ShowRow(int window);
    void Toggle(int window);
    void Translate();

    CVavozSRioToPCIeLogic m_logic;
    std::array<Row, CVavozSRioToPCIeLogic::kWindows> m_rows{};
    CTransWindowGraph* m_graph;
    QLineEdit* m_query;
    QLineEdit* m_window;
    QLineEdit* m_translated;
    bool m_shown = false;
};
