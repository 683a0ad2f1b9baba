#pragma once

// moc cannot parse the 128-bit integer's comparison operators; it needs none of it.
#ifndef Q_MOC_RUN
#include "TransWindowGraphLogic.h"
#endif

#include <QWidget>

// The memory-map graph of the bridge windows: draws its two lists of ranges and says which entry a
// click hit.
class CTransWindowGraph : public QWidget
{
    Q_OBJECT

public:
    explicit CTransWindowGraph(QWidget* parent = nullptr);

    CTransWindowGraphLogic& Logic() { return m_logic; }
    // Redraws after the entries changed.
    void Changed() { update(); }
    QSize sizeHint() const override { return {400, 80}; }

signals:
    void entryClicked(bool upper, int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(class QMouseEvent* event) override;
    void resizeEvent(class QResizeEvent* event) override;

private:
    CTransWindowGraphLogic m_logic;
    uint32_t m_background = 0xFFFFFF;
};
