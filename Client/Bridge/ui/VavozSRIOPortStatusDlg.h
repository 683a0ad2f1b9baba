#pragma once

#include "VavozSRIOPortStatusLogic.h"

#include <QDialog>

class CNetworkModel;
class CPEPrimitive;
class CRioHal;
class CVavozSRIOPortStatusGrid;
class QLineEdit;

// "Port Status": the modeless window of one Tsi721's RapidIO port and lanes and its PCIe link. Closing
// it hides it; it reads the device only when shown, refreshed or after an edit.
class CVavozSRIOPortStatusDlg : public QDialog
{
    Q_OBJECT

public:
    CVavozSRIOPortStatusDlg(CRioHal& hal, const CNetworkModel& model,
                            CVavozSRIOPortStatusLogic::Flag connected,
                            CVavozSRIOPortStatusLogic::Flag useRoutingTables, QWidget* parent);

    // Retargets the window; a shown window reads the new target at once.
    void SetTarget(const CPEPrimitive* pe);
    void Refresh();

    CVavozSRIOPortStatusLogic& Logic() { return m_logic; }
    CVavozSRIOPortStatusGrid* Grid() const { return m_grid; }
    QLineEdit* LinkState() const { return m_linkState; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    CVavozSRIOPortStatusLogic m_logic;
    CVavozSRIOPortStatusGrid* m_grid;
    QLineEdit* m_linkState;
    bool m_shown = false;
};
