#pragma once

#include "CPSSerDesConfigLogic.h"

#include <QDialog>

#include <memory>
#include <optional>

class CGatedTimer;
class QTableWidget;

// "IDT SerDes Configuration" (dialog 302): the modeless view over CCPSSerDesConfigLogic for one port,
// re-targeted by the mapping dialog. The "Run" buttons ask for a procedure's parameters and run it on
// their lane in the progress window; error counting ticks once a second.
class CCPSSerDesConfigDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CCPSSerDesConfigDlg(QWidget* parent);
    ~CCPSSerDesConfigDlg() override;

    void SetTarget(const CCPSSerDesConfigLogic& logic);
    CCPSSerDesConfigLogic& Logic() { return *m_logic; }
    QTableWidget& Grid() { return *m_grid; }
    // The grid row of a lane (the first row holds the group headings).
    static int GridRow(uint32_t laneRow) { return static_cast<int>(laneRow) + 1; }
    void Refresh();
    // The "Run" button of a procedure column for a lane row: asks for the parameters, then runs.
    void RunDfe(int column, uint32_t laneRow);

private:
    void Fill();
    void FillLane(uint32_t laneRow);
    void ApplyEdit(int row, int column, int index, const QString& text);
    void Tick();
    void UpdateTimer();

    std::optional<CCPSSerDesConfigLogic> m_logic;
    QTableWidget* m_grid;
    CGatedTimer* m_timer;
};
