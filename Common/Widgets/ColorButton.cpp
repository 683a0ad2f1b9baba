#include "ColorButton.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

CColorButton::CColorButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void CColorButton::SetColors(QColor background, QColor text, QColor disabledText, int bevelWidth)
{
    m_background = background;
    m_text = text;
    m_disabledText = disabledText;
    m_bevel = std::max(bevelWidth, 0);
    update();
}

void CColorButton::SetHighlight(bool on)
{
    m_highlight = on;
    update();
}

QColor CColorButton::LightEdge(int ring, int width)
{
    if (width == 1)
        return QColor(0xFF, 0xFF, 0xFF);
    int grey = 0xC0 + 0x3F / (ring + 1);
    return QColor(grey, grey, grey);
}

QColor CColorButton::DarkEdge(int ring, int width)
{
    if (width == 1)
        return QColor(0x80, 0x80, 0x80);
    int grey = 0xFF / (ring + 2);
    return QColor(grey, grey, grey);
}

void CColorButton::DrawBevel(QPainter& painter, const QRect& rect, bool sunken) const
{
    for (int i = 0; i < m_bevel; ++i)
    {
        QRect r = rect.adjusted(i, i, -i, -i);
        QColor light = sunken ? DarkEdge(i, m_bevel) : LightEdge(i, m_bevel);
        QColor dark = sunken ? LightEdge(i, m_bevel) : DarkEdge(i, m_bevel);
        painter.setPen(light);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(dark);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
}

void CColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect all = rect();
    bool pressed = isDown() && hasFocus();
    painter.fillRect(all, m_background);
    DrawBevel(painter, all, pressed);
    if (m_highlight)
    {
        painter.setPen(m_text);
        painter.drawRect(all.adjusted(m_bevel, m_bevel, -m_bevel - 1, -m_bevel - 1));
    }
    QRect textBox = pressed ? all.translated(1, 1) : all;
    painter.setPen(isEnabled() || hasFocus() ? m_text : m_disabledText);
    painter.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus())
    {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = all.adjusted(m_bevel + 1, m_bevel + 1, -m_bevel - 1, -m_bevel - 1);
        option.backgroundColor = m_background;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
