#pragma once

#include "BitErrorRatesLogic.h"
#include "MonitorWindowOf.h"

#include <array>
#include <memory>

class CRioHal;
class QComboBox;
class QLabel;
class QLineEdit;

// The bit-error-rate monitor (dialog 200): the outbound retries on CRC error of a chosen buffer and the
// inbound CRC errors of one Tsi500 port, as the counters read. Modeless; closing hides it and frees it
// for another port. A view over CBitErrorRatesLogic.
class CBitErrorRatesDlg : public CMonitorWindowOf<CBitErrorRatesLogic>
{
    Q_OBJECT
public:
    explicit CBitErrorRatesDlg(CRioHal& hal, QWidget* parent = nullptr);
    ~CBitErrorRatesDlg() override;

    QComboBox* BufferList() const { return m_buffers; }
    QLabel* LastReading(int plot) const { return m_last.at(plot); }
    QLineEdit* MaxYEdit(int plot) const { return m_maxY.at(plot); }
    void Refresh() override;

protected:
    void ApplyEdits() override;

private:
    void ApplyMaxY(int plot);

    QComboBox* m_buffers = nullptr;
    std::array<QLabel*, 2> m_caption{};
    std::array<QLabel*, 2> m_last{};
    std::array<QLineEdit*, 2> m_maxY{};
};
