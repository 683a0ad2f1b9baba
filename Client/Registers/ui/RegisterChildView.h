#pragma once

#include "RegisterHitInfo.h"

#include <QAbstractScrollArea>

#include <optional>

class CRegisterEditor;

// The register editor's drawing pane: every open register drawn one below the other, scrolled by a page
// of 95 % or a line of 5 % of the visible size. Clicks are handed to the window as hits.
class CRegisterChildView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    CRegisterChildView(CRegisterEditor& editor, QWidget* parent);
    void UpdateLayout();
    QSize sizeHint() const override;

signals:
    void clicked(int entry, RegisterHitInfo hit);
    void doubleClicked(int entry, RegisterHitInfo hit);
    void contextMenuAt(int entry, RegisterHitInfo hit, QPoint globalPos);
    void clickedOutside();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    std::optional<size_t> Hit(const QPoint& pos, RegisterHitInfo& hit) const;

    CRegisterEditor& m_editor;
    int m_wheelRemainder = 0;
};
