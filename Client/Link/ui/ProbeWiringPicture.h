#pragma once

#include <QWidget>

// The picture of a capture mode's wiring: the probe with its switch and processor, the target system,
// and the cables between them.
class CProbeWiringPicture : public QWidget
{
    Q_OBJECT
public:
    explicit CProbeWiringPicture(QWidget* parent = nullptr);
    void SetMode(int mode);
    QSize sizeHint() const override { return {320, 130}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_mode = 1;
};
