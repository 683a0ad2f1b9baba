#pragma once

#include <QWidget>

class CRegisterEditLogic;

// The drawing of the register being edited, with the bits selected on it by the mouse.
class CRegisterView : public QWidget
{
    Q_OBJECT
public:
    explicit CRegisterView(CRegisterEditLogic& logic, QWidget* parent = nullptr);
    QSize sizeHint() const override;

signals:
    // The selection or the field controls changed under the mouse.
    void Edited();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CRegisterEditLogic& m_logic;
};
