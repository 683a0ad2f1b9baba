#include "TWKHexEdit.h"

#include "CommandTable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include <cstring>

namespace
{
enum Command : int32_t
{
    kCopy = 1,
    kCut,
    kPaste,
    kDelete,
    kSelectAll,
};

std::optional<CHexEditModel::Key> MovementKey(int key)
{
    switch (key)
    {
    case Qt::Key_Left:
        return CHexEditModel::Key::Left;
    case Qt::Key_Right:
        return CHexEditModel::Key::Right;
    case Qt::Key_Up:
        return CHexEditModel::Key::Up;
    case Qt::Key_Down:
        return CHexEditModel::Key::Down;
    case Qt::Key_PageUp:
        return CHexEditModel::Key::PageUp;
    case Qt::Key_PageDown:
        return CHexEditModel::Key::PageDown;
    case Qt::Key_Home:
        return CHexEditModel::Key::Home;
    case Qt::Key_End:
        return CHexEditModel::Key::End;
    default:
        return std::nullopt;
    }
}
} // namespace

CTWKHexEdit::CTWKHexEdit(QWidget* parent)
    : QAbstractScrollArea(parent), m_commands(std::make_unique<CCommandTable>(this, Qt::WidgetShortcut))
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    m_commands->AddAll(CommandList());
    m_scrollTimer.setInterval(150);
    connect(&m_scrollTimer, &QTimer::timeout, this, &CTWKHexEdit::AutoScroll);
    UpdateLayout();
}

CTWKHexEdit::~CTWKHexEdit() = default;

uint32_t CTWKHexEdit::SetData(const uint8_t* bytes, uint32_t length, uint32_t baseLow, uint32_t baseHigh)
{
    uint32_t stored = m_model.SetData(bytes, length, uint64_t{baseHigh} << 32 | baseLow);
    UpdateLayout();
    return stored;
}

const uint8_t* CTWKHexEdit::GetData(uint32_t* length) const
{
    if (length)
        *length = m_model.Length();
    return m_model.Data().data();
}

std::vector<uint8_t> CTWKHexEdit::Bytes() const
{
    uint32_t length = 0;
    const uint8_t* bytes = GetData(&length);
    return bytes ? std::vector<uint8_t>(bytes, bytes + length) : std::vector<uint8_t>();
}

bool CTWKHexEdit::SetOriginalData(uint32_t length, const uint8_t* mask)
{
    if (length != m_model.Length() || (!mask && length))
        return false;
    return m_model.SetOriginalData(std::vector<uint8_t>(mask, mask + length));
}

void CTWKHexEdit::SetItemSize(int32_t digits)
{
    m_model.SetItemSize(digits);
    UpdateLayout();
}

void CTWKHexEdit::SetItemsPerRow(int32_t count)
{
    m_model.SetItemsPerRow(count);
    UpdateLayout();
}

void CTWKHexEdit::SetAddressDigits(int32_t count)
{
    m_model.SetAddressDigits(count);
    UpdateLayout();
}

void CTWKHexEdit::ShowCharColumn(bool show)
{
    m_model.ShowCharColumn(show);
    UpdateLayout();
}

void CTWKHexEdit::SetBigEndian()
{
    m_model.SetBigEndian(true);
    Redraw();
}

void CTWKHexEdit::SetLittleEndian()
{
    m_model.SetBigEndian(false);
    Redraw();
}

void CTWKHexEdit::SetSel(uint32_t start, uint32_t end)
{
    m_model.SetSel(start, end);
    Redraw();
}

void CTWKHexEdit::Redraw()
{
    UpdateActions();
    viewport()->update();
}

QSize CTWKHexEdit::sizeHint() const
{
    // A whole row and sixteen rows.
    int cells = m_model.CharColumnShown() ? m_model.CharColumnCell() + static_cast<int>(m_model.BytesPerRow())
                                          : m_model.CharColumnCell();
    return {(cells + 2) * m_charWidth + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
            16 * m_lineHeight + 2 * frameWidth()};
}

void CTWKHexEdit::UpdateLayout()
{
    QFontMetrics metrics(font());
    m_charWidth = std::max(metrics.horizontalAdvance(QLatin1Char('0')), 1);
    m_lineHeight = std::max(metrics.height(), 1);
    uint32_t rows = m_model.RowCount();
    uint32_t visible = VisibleRows();
    verticalScrollBar()->setRange(0, static_cast<int>(rows > visible ? rows - visible : 0));
    verticalScrollBar()->setPageStep(static_cast<int>(visible));
    int cells = m_model.CharColumnShown() ? m_model.CharColumnCell() + static_cast<int>(m_model.BytesPerRow())
                                          : m_model.CharColumnCell();
    int width = cells * m_charWidth + m_charWidth;
    horizontalScrollBar()->setRange(0, std::max(width - viewport()->width(), 0));
    horizontalScrollBar()->setPageStep(viewport()->width());
    Redraw();
}

std::vector<CommandDef> CTWKHexEdit::CommandList()
{
    const auto selection = [this] { return m_model.HasSelection(); };
    const auto editableSelection = [this] { return m_model.HasSelection() && m_model.CanInsert(); };
    return {
        {.id = kCut,
         .text = tr("Cu&t"),
         .standardKey = QKeySequence::Cut,
         .enabled = editableSelection,
         .handler = [this] { Cut(); }},
        {.id = kCopy,
         .text = tr("&Copy"),
         .standardKey = QKeySequence::Copy,
         .enabled = selection,
         .handler = [this] { Copy(); }},
        {.id = kPaste,
         .text = tr("&Paste"),
         .standardKey = QKeySequence::Paste,
         .enabled =
             []
         {
             const QMimeData* mime = QApplication::clipboard()->mimeData();
             return mime && mime->hasText();
         },
         .handler = [this] { Paste(); }},
        {.id = kDelete,
         .text = tr("&Delete"),
         .standardKey = QKeySequence::Delete,
         .enabled = editableSelection,
         .handler = [this] { Delete(); }},
        {.id = kSelectAll,
         .text = tr("Select &All"),
         .standardKey = QKeySequence::SelectAll,
         .handler = [this] { SelectAll(); }},
    };
}

void CTWKHexEdit::UpdateActions()
{
    m_commands->Update();
}

uint32_t CTWKHexEdit::VisibleRows() const
{
    return static_cast<uint32_t>(std::max(viewport()->height() / m_lineHeight, 1));
}

double CTWKHexEdit::CellX(const QPoint& pos) const
{
    return (pos.x() + horizontalScrollBar()->value()) / static_cast<double>(m_charWidth);
}

int CTWKHexEdit::CellY(const QPoint& pos) const
{
    return pos.y() < 0 ? -1 : pos.y() / m_lineHeight;
}

void CTWKHexEdit::PaintRow(QPainter& painter, uint32_t row, int y)
{
    const QPalette& pal = palette();
    auto cell = [&](int column, QChar ch, bool selected, bool marked)
    {
        QRect box(column * m_charWidth, y, m_charWidth, m_lineHeight);
        painter.fillRect(box, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        painter.setPen(marked     ? QColor(255, 0, 0)
                       : selected ? pal.color(QPalette::HighlightedText)
                                  : pal.color(QPalette::Text));
        painter.drawText(box, Qt::AlignCenter, QString(ch));
    };
    std::string address = m_model.AddressText(row);
    for (size_t i = 0; i < address.size(); ++i)
        cell(static_cast<int>(i), QLatin1Char(address[i]), false, false);
    std::string items = m_model.ItemsText(row);
    uint32_t first = row * m_model.BytesPerRow();
    uint32_t bytes = m_model.ItemBytes();
    int digits = m_model.ItemDigits();
    for (size_t i = 0; i < items.size(); ++i)
    {
        uint32_t item = static_cast<uint32_t>(i) / static_cast<uint32_t>(digits + 1);
        uint32_t digit = static_cast<uint32_t>(i) % static_cast<uint32_t>(digits + 1);
        uint32_t inItem = digit / 2 < bytes ? (m_model.BigEndian() ? digit / 2 : bytes - 1 - digit / 2) : 0;
        uint32_t offset = first + item * bytes + inItem;
        bool isDigit = digit < static_cast<uint32_t>(digits);
        cell(m_model.HexColumnCell() + static_cast<int>(i), QLatin1Char(items[i]),
             isDigit && m_model.IsSelected(offset), isDigit && m_model.IsMarked(offset));
    }
    if (!m_model.CharColumnShown())
        return;
    std::string chars = m_model.CharsText(row);
    for (size_t i = 0; i < chars.size(); ++i)
    {
        uint32_t offset = first + static_cast<uint32_t>(i);
        cell(m_model.CharColumnCell() + static_cast<int>(i), QLatin1Char(chars[i]),
             m_model.IsSelected(offset), m_model.IsMarked(offset));
    }
}

void CTWKHexEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    painter.setFont(font());
    painter.translate(-horizontalScrollBar()->value(), 0);
    uint32_t firstRow = static_cast<uint32_t>(verticalScrollBar()->value());
    uint32_t rows = m_model.RowCount();
    for (uint32_t r = 0; r <= VisibleRows() && firstRow + r < rows; ++r)
        PaintRow(painter, firstRow + r, static_cast<int>(r) * m_lineHeight);
    uint32_t caretRow = m_model.CaretRow();
    if (hasFocus() && caretRow >= firstRow && caretRow <= firstRow + VisibleRows())
    {
        int x = m_model.CaretCell() * m_charWidth;
        int y = static_cast<int>(caretRow - firstRow) * m_lineHeight;
        painter.fillRect(QRect(x, y, 2, m_lineHeight), palette().color(QPalette::Text));
    }
}

bool CTWKHexEdit::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        bool control = key->modifiers() & Qt::ControlModifier;
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !control)
        {
            m_model.ToggleColumn();
            Redraw();
            return true;
        }
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return focusNextPrevChild(!(key->modifiers() & Qt::ShiftModifier) && key->key() == Qt::Key_Tab);
    }
    return QAbstractScrollArea::event(event);
}

void CTWKHexEdit::keyPressEvent(QKeyEvent* event)
{
    bool control = event->modifiers() & Qt::ControlModifier;
    bool shift = event->modifiers() & Qt::ShiftModifier;
    if (auto key = MovementKey(event->key()))
    {
        if (control && (*key == CHexEditModel::Key::Up || *key == CHexEditModel::Key::Down))
        {
            verticalScrollBar()->setValue(verticalScrollBar()->value() +
                                          (*key == CHexEditModel::Key::Up ? -1 : 1));
            return;
        }
        m_model.PressKey(*key, shift, control, VisibleRows());
        EnsureCaretVisible();
        Redraw();
        return;
    }
    QString text = event->text();
    if (control || text.size() != 1 || text[0].unicode() > 0x7E)
    {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    uint32_t before = m_model.Length();
    if (auto change = m_model.Type(static_cast<char>(text[0].unicode())))
    {
        if (m_model.Length() != before)
            UpdateLayout();
        EnsureCaretVisible();
        Redraw();
        emit modified(change->code, static_cast<int>(change->offset));
    }
}

void CTWKHexEdit::EnsureCaretVisible()
{
    int row = static_cast<int>(m_model.CaretRow());
    QScrollBar* bar = verticalScrollBar();
    if (row < bar->value())
        bar->setValue(row);
    else if (row >= bar->value() + static_cast<int>(VisibleRows()))
        bar->setValue(row - static_cast<int>(VisibleRows()) + 1);
}

void CTWKHexEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    m_model.Click(CellX(event->pos()), CellY(event->pos()),
                  static_cast<uint32_t>(verticalScrollBar()->value()),
                  event->modifiers() & Qt::ShiftModifier);
    m_dragging = true;
    Redraw();
}

void CTWKHexEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    m_lastMouse = event->pos();
    m_model.Click(CellX(event->pos()), CellY(event->pos()),
                  static_cast<uint32_t>(verticalScrollBar()->value()), true);
    if (!viewport()->rect().contains(event->pos()))
        m_scrollTimer.start();
    else
        m_scrollTimer.stop();
    Redraw();
}

void CTWKHexEdit::AutoScroll()
{
    if (!m_dragging || viewport()->rect().contains(m_lastMouse))
    {
        m_scrollTimer.stop();
        return;
    }
    bool up = m_lastMouse.y() < 0;
    m_model.PressKey(up ? CHexEditModel::Key::Up : CHexEditModel::Key::Down, true, false, VisibleRows());
    EnsureCaretVisible();
    Redraw();
}

void CTWKHexEdit::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
    m_scrollTimer.stop();
}

void CTWKHexEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu brings its commands up to date as it opens.
    using M = MenuEntry;
    std::unique_ptr<QMenu> menu(m_commands->BuildMenu(
        M::SubMenu("", {M::Command(kCut), M::Command(kCopy), M::Command(kPaste), M::Command(kDelete)}),
        this));
    QPoint at = event->reason() == QContextMenuEvent::Keyboard ? viewport()->mapToGlobal(QPoint(5, 5))
                                                               : event->globalPos();
    menu->exec(at);
}

void CTWKHexEdit::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateLayout();
}

void CTWKHexEdit::Copy()
{
    if (!m_model.HasSelection())
        return;
    std::vector<uint8_t> bytes = m_model.SelectedBytes();
    auto* mime = new QMimeData;
    QByteArray text(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    mime->setData("text/plain", text + '\0');
    uint32_t count = static_cast<uint32_t>(bytes.size());
    mime->setData(kBinaryMimeType, QByteArray(reinterpret_cast<const char*>(&count), sizeof count));
    QApplication::clipboard()->setMimeData(mime);
    UpdateActions();
}

void CTWKHexEdit::Cut()
{
    if (!m_model.HasSelection() || !m_model.CanInsert())
        return;
    Copy();
    Delete();
}

void CTWKHexEdit::Paste()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText())
        return;
    QByteArray data = mime->data("text/plain");
    std::optional<uint32_t> count;
    QByteArray binary = mime->data(kBinaryMimeType);
    if (binary.size() == sizeof(uint32_t))
    {
        uint32_t n = 0;
        std::memcpy(&n, binary.constData(), sizeof n);
        count = n;
    }
    uint32_t start = m_model.Caret();
    std::vector<uint8_t> bytes(data.begin(), data.end());
    uint32_t taken = m_model.Paste(bytes, count);
    UpdateLayout();
    if (m_model.FixedLength() && taken)
        emit overwritten(static_cast<int>(start), static_cast<int>(taken));
}

void CTWKHexEdit::Delete()
{
    if (m_model.DeleteSelection())
        UpdateLayout();
}

void CTWKHexEdit::SelectAll()
{
    m_model.SelectAll();
    Redraw();
}
