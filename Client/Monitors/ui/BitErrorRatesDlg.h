#pragma once

#include "BitErrorRatesLogic.h"
#include "MonitorWindow.h"

#include <array>
#include <memory>

class CChartSet;
class CRioHal;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The bit-error-rate monitor (dialog 200): the outbound retries on CRC error of a chosen buffer and the
// inbound CRC errors of one Tsi500 port, as the counters read. Modeless; closing hides it and frees it
// for another port. A view over CBitErrorRatesLogic.
class CBitErrorRatesDlg : public CMonitorWindow
{
    Q_OBJECT
public:
    explicit CBitErrorRatesDlg(CRioHal& hal, QWidget* parent = nullptr);
    ~CBitErrorRatesDlg() override;

    CBitErrorRatesLogic& Logic() { return *m_logic; }
    QComboBox* BufferList() const { return m_buffers; }
    QPushButton* EnableButton() const { return m_enable; }
    QPushButton* ReportButton() const { return m_report; }
    QLabel* LastReading(int plot) const { return m_last.at(plot); }
    QLineEdit* MaxYEdit(int plot) const { return m_maxY.at(plot); }
    void SetReportWriter(PerfMonReportWriter writer);
    void Refresh();

protected:
    void CloseLogic() override { m_logic->Close(); }
    void ApplyEdits() override;

private:
    void ApplyMaxY(int plot);

    CChartSet* m_charts;
    std::unique_ptr<CBitErrorRatesLogic> m_logic;
    QComboBox* m_buffers = nullptr;
    std::array<QLabel*, 2> m_caption{};
    std::array<QLabel*, 2> m_last{};
    std::array<QLineEdit*, 2> m_maxY{};
    QPushButton* m_enable = nullptr;
    QPushButton* m_report = nullptr;
    bool m_refreshing = false;
};
