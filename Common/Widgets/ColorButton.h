#pragma once

#include <QColor>
#include <QPushButton>

// A push button drawn in colours of its own: background, text and disabled text, a bevelled frame and
// an optional 1-pixel highlight frame in the text colour (used to mark the chosen button of a row).
class CColorButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CColorButton(const QString& text = {}, QWidget* parent = nullptr);

    // The colours the dialogs pass (C0C0C0h, 010101h, 808080h, bevel 2) are the defaults.
    void SetColors(QColor background, QColor text, QColor disabledText, int bevelWidth);
    void SetHighlight(bool on);
    bool Highlighted() const { return m_highlight; }

    // The greys of bevel ring i (0 = outermost) of a bevel width wide, raised.
    static QColor LightEdge(int ring, int width);
    static QColor DarkEdge(int ring, int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawBevel(class QPainter& painter, const QRect& rect, bool sunken) const;

    QColor m_background{0xC0, 0xC0, 0xC0};
    QColor m_text{0x01, 0x01, 0x01};
    QColor m_disabledText{0x80, 0x80, 0x80};
    int m_bevel = 2;
    bool m_highlight = false;
};
