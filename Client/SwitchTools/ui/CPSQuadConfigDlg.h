#pragma once

#include "CPSQuadConfigGridLogic.h"

#include <QDialog>

#include <map>
#include <memory>

class CCPSSerDesConfigDlg;
class QTableWidget;

// "Port/Lane Mapping and Control" (dialog 303): the modeless view over CCPSQuadConfigGridLogic, one for
// each family of a frame, re-targeted when opened for another switch. Closing only hides it. A
// double-click on a port's lanes opens that port's lane dialog, made once per port and kept.
class CCPSQuadConfigDlg : public QDialog
{
    Q_OBJECT
public:
    CCPSQuadConfigDlg(CRioHal& hal, CNetworkModel& model, const bool& connected, QWidget* parent);
    ~CCPSQuadConfigDlg() override;

    // Aims the dialog at pe (its ID in the map); when shown, the title and grid are rebuilt.
    bool SetTarget(int32_t pe, bool useRoutingTables);
    void Rebuild();
    CCPSQuadConfigGridLogic& Logic() { return *m_logic; }
    QTableWidget& Grid() { return *m_grid; }
    // The lane dialog of a grid row's port (made on first use).
    CCPSSerDesConfigDlg* OpenLanes(int row);

private:
    void Fill();
    void FillRow(int row);
    void ApplyEdit(int row, int column, int index);
    void EnableAll();

    CRioHal& m_hal;
    CNetworkModel& m_model;
    const bool& m_connected;
    std::unique_ptr<CCPSQuadConfigGridLogic> m_logic;
    QTableWidget* m_grid;
    std::map<uint32_t, CCPSSerDesConfigDlg*> m_laneDialogs;
};
