#pragma once

#include "GridCtrl.h"

class CVavozSRIOPortStatusLogic;

// The port status grid of a Tsi721: 11 columns by the four lanes, the port-wide columns joined down
// the rows; drop lists and digit entries hand their edits to the logic and show what it read back.
class CVavozSRIOPortStatusGrid : public CGridCtrl
{
    Q_OBJECT

public:
    CVavozSRIOPortStatusGrid(CVavozSRIOPortStatusLogic& logic, QWidget* parent);

    // Lays the grid out again and shows the logic's cells.
    void Fill();
    // Shows the logic's cells.
    void Show();

private:
    CVavozSRIOPortStatusLogic& m_logic;
};
