#pragma once

#include <QTableWidget>

class CRIOPacket;

// The packet editor grid of the packet generator and the packet trace: one column per field of the
// packet's layout, headed with the field's label and width on its layer's colour; one value row, or in
// the trace a "Compare" and a "Mask" row. Fields with symbolic values edit through a drop-down, others as
// numbers in the suite's notation; an invalid value shows red. A double-click on a CRC cell computes it.
class CPacketGrid : public QTableWidget
{
    Q_OBJECT
public:
    CPacketGrid(CRIOPacket& packet, bool trace, QWidget* parent = nullptr);

    // Shows the packet as it is now.
    void Rebuild();

signals:
    // A field was changed through the grid.
    void edited();

private:
    void CellEdited(QTableWidgetItem* item);
    void CellDoubleClicked(int row, int column);
    void AddOptions(int column);

    CRIOPacket& m_packet;
    bool m_trace;
    bool m_filling = false;
};
