#pragma once

#include "ThruputLogic.h"

#include "MonitorWindowOf.h"

#include <array>
#include <memory>

class CRioHal;
class QComboBox;
class QLabel;
class QLineEdit;

// The throughput monitor (dialog 201): the read and write packet rates of one switch port's inbound
// traffic, one chosen priority each, in kilopackets per second. Modeless; closing hides it and frees it
// for another port. A view over CThruputLogic.
class CThruputDlg : public CMonitorWindowOf<CThruputLogic>
{
    Q_OBJECT
public:
    explicit CThruputDlg(CRioHal& hal, QWidget* parent = nullptr);
    ~CThruputDlg() override;

    QComboBox* PriorityList(int plot) const { return m_priority.at(plot); }
    QLabel* RateLabel(int plot) const { return m_rate.at(plot); }
    void Refresh() override;

protected:
    void ApplyEdits() override;

private:
    void ApplyMaxY(int plot);

    std::array<QComboBox*, 2> m_priority{};
    std::array<QLabel*, 2> m_caption{};
    std::array<QLabel*, 2> m_rate{};
    std::array<QLineEdit*, 2> m_maxY{};
    size_t m_priorities = 0;
};
