#pragma once

#include <QFrame>

class CDynamicDGDlgLogic;

// The rate profile as bars, one a step, as wide as its duration and as tall as its rate.
class CProfileGraph : public QFrame
{
    Q_OBJECT
public:
    CProfileGraph(const CDynamicDGDlgLogic& logic, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {220, 120}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CDynamicDGDlgLogic& m_logic;
};
