#pragma once

#include "ThruputLogic.h"

#include "MonitorWindow.h"

#include <array>
#include <memory>

class CChartSet;
class CRioHal;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The throughput monitor (dialog 201): the read and write packet rates of one switch port's inbound
// traffic, one chosen priority each, in kilopackets per second. Modeless; closing hides it and frees it
// for another port. A view over CThruputLogic.
class CThruputDlg : public CMonitorWindow
{
    Q_OBJECT
public:
    explicit CThruputDlg(CRioHal& hal, QWidget* parent = nullptr);
    ~CThruputDlg() override;

    CThruputLogic& Logic() { return *m_logic; }
    QComboBox* PriorityList(int plot) const { return m_priority.at(plot); }
    QPushButton* EnableButton() const { return m_enable; }
    QPushButton* ReportButton() const { return m_report; }
    QLabel* RateLabel(int plot) const { return m_rate.at(plot); }
    void SetReportWriter(PerfMonReportWriter writer);
    void Refresh();

protected:
    void CloseLogic() override { m_logic->Close(); }
    void ApplyEdits() override;

private:
    void ApplyMaxY(int plot);

    CChartSet* m_charts;
    std::unique_ptr<CThruputLogic> m_logic;
    std::array<QComboBox*, 2> m_priority{};
    std::array<QLabel*, 2> m_caption{};
    std::array<QLabel*, 2> m_rate{};
    std::array<QLineEdit*, 2> m_maxY{};
    QPushButton* m_enable = nullptr;
    QPushButton* m_report = nullptr;
    bool m_refreshing = false;
    size_t m_priorities = 0;
};
