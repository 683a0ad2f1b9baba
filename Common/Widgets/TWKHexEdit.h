#pragma once

#include "HexEditModel.h"

#include <QAbstractScrollArea>
#include <QTimer>

#include <memory>
#include <vector>

class CCommandTable;
struct CommandDef;

// The hexadecimal editor: an address column, the bytes as 8-, 16- or 32-bit items, an optional character
// column, caret and selection by keyboard and mouse, typing in either column and the clipboard. What it
// shows and how edits change the bytes lives in CHexEditModel; this class paints it and maps events.
class CTWKHexEdit : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // The custom clipboard format that carries the byte count of a copy.
    static constexpr const char* kBinaryMimeType = "application/x-hollisden-binary";

    explicit CTWKHexEdit(QWidget* parent = nullptr);
    ~CTWKHexEdit() override;

    uint32_t SetData(const uint8_t* bytes, uint32_t length, uint32_t baseLow, uint32_t baseHigh);
    const uint8_t* GetData(uint32_t* length = nullptr) const;
    // A copy of the bytes GetData gives (empty when there are none).
    std::vector<uint8_t> Bytes() const;
    bool SetOriginalData(uint32_t length, const uint8_t* mask);
    void SetItemSize(int32_t digits);
    void SetItemsPerRow(int32_t count);
    void SetAddressDigits(int32_t count);
    void ShowCharColumn(bool show);
    void SetBigEndian();
    void SetLittleEndian();
    void SetSel(uint32_t start, uint32_t end);
    void SetFixedLength(bool fixed) { m_model.SetFixedLength(fixed); }
    void Redraw();
    QSize sizeHint() const override;
    CHexEditModel& Model() { return m_model; }

    void Copy();
    void Cut();
    void Paste();
    void Delete();
    void SelectAll();

signals:
    // After each typed change: code 1 after a high nibble, 8001h after a completed byte.
    void modified(int code, int offset);
    // Bytes a paste overwrote in fixed-length mode.
    void overwritten(int offset, int count);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateLayout();
    // The editor's commands, one row each: its popup's and its keys' (they act while it has the focus).
    std::vector<CommandDef> CommandList();
    void UpdateActions();
    void EnsureCaretVisible();
    void AutoScroll();
    double CellX(const QPoint& pos) const;
    int CellY(const QPoint& pos) const;
    uint32_t VisibleRows() const;
    void PaintRow(class QPainter& painter, uint32_t row, int y);

    CHexEditModel m_model;
    int m_charWidth = 8;
    int m_lineHeight = 16;
    bool m_dragging = false;
    QPoint m_lastMouse;
    QTimer m_scrollTimer;
    std::unique_ptr<CCommandTable> m_commands;
};
