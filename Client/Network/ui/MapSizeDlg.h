#pragma once

#include "MapSizeDlgLogic.h"

#include <QDialog>

class QCheckBox;
class QSpinBox;

// "Set Map Size": the width and height of the current view's map in pixels, a button that proposes the
// size of what the map holds, and "Make Default". OK takes the fields only when they are in range.
class CMapSizeDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CMapSizeDlg(CMapSizeDlgLogic& logic, QWidget* parent = nullptr);

    QSpinBox* WidthBox() const { return m_width; }
    QSpinBox* HeightBox() const { return m_height; }
    QCheckBox* MakeDefaultBox() const { return m_makeDefault; }
    // OK: takes the fields; refuses with the range message when one is out of range.
    bool TakeFields();
    void FitToCurrentMap();

private:
    CMapSizeDlgLogic& m_logic;
    QSpinBox* m_width;
    QSpinBox* m_height;
    QCheckBox* m_makeDefault;
};
