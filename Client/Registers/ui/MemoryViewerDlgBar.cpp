/*
 * Connects the address fields, display choices and hex editor of a memory window to a viewer that
 * reads and writes the target. Load passes the typed range to the viewer and shows the block it
 * read; edits travel back from the editor's signals to the viewer, and the editor is then refilled
 * from the viewer's buffer. The editor's model holds the display state, and RefreshControls copies
 * it to the buttons, so a choice refused on an unbound window snaps back.
 */
#include "MemoryViewerDlgBar.h"

#include "TWKHexEdit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{
// Setting the layout moves its widgets under the box. Radio buttons exclude one another within a
// parent, so this keeps byte order and item size as separate groups.
QGroupBox* Group(const QString& title, QLayout* layout, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setLayout(layout);
    return box;
}
} // namespace

CMemoryViewerDlgBar::CMemoryViewerDlgBar(CRioHal& hal, int32_t windowNumber, QWidget* parent)
    : QDialog(parent, Qt::Window), m_viewer(hal)
{
    m_viewer.Reset(windowNumber);
    m_hex = new CTWKHexEdit(this);
    m_hex->SetFixedLength(true);
    connect(m_hex, &CTWKHexEdit::modified, this, &CMemoryViewerDlgBar::OnModified);
    connect(m_hex, &CTWKHexEdit::overwritten, this, &CMemoryViewerDlgBar::OnOverwritten);
    // All four parts must exist before the defaults below are set, because SetBigEndian,
    // SetItemBytes and RefreshControls touch their widgets.
    QLayout* range = MakeRange();
    QLayout* order = MakeByteOrder();
    QLayout* columns = MakeColumns();
    QLayout* data = MakeItemChoices();

    auto* side = new QVBoxLayout;
    side->addWidget(Group("Byte Order", order, this));
    side->addWidget(Group("&Address Range", range, this));
    side->addWidget(Group("&Columns", columns, this));
    side->addWidget(Group("&Data", data, this));
    side->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(side);
    layout->addWidget(m_hex, 1);

    m_hex->SetAddressDigits(9);
    SetBigEndian(true);
    SetItemBytes(4);
    m_hex->SetItemsPerRow(8);
    RefreshControls();
    setWindowTitle(QString::fromStdString(m_viewer.Title()));
    resize(900, 520);
}

QLayout* CMemoryViewerDlgBar::MakeRange()
{
    m_start = new QLineEdit(this);
    m_size = new QLineEdit(this);
    m_end = new QLineEdit(this);
    m_end->setReadOnly(true);
    auto* load = new QPushButton("&Load", this);
    // Without this, Enter on the focused button would press it; now the key reaches keyPressEvent
    // instead.
    load->setAutoDefault(false);
    connect(load, &QPushButton::clicked, this, &CMemoryViewerDlgBar::Load);
    auto* range = new QFormLayout;
    range->addRow("Start:", m_start);
    range->addRow("Size:", m_size);
    range->addRow("End:", m_end);
    range->addRow(load);
    return range;
}

QLayout* CMemoryViewerDlgBar::MakeByteOrder()
{
    m_big = new QRadioButton("Big Endian", this);
    m_little = new QRadioButton("Little Endian", this);
    // clicked reports the user's action and not setChecked, so SetBigEndian can update both
    // buttons without being called again.
    connect(m_big, &QRadioButton::clicked, this, [this] { SetBigEndian(true); });
    connect(m_little, &QRadioButton::clicked, this, [this] { SetBigEndian(false); });
    auto* order = new QVBoxLayout;
    order->addWidget(m_big);
    order->addWidget(m_little);
    return order;
}

QLayout* CMemoryViewerDlgBar::MakeColumns()
{
    m_columns = new QSpinBox(this);
    // Set before connecting: raising the minimum to 1 moves the value from 0 and emits
    // valueChanged, whose handler would reach for item buttons not yet created.
    m_columns->setRange(1, 100);
    auto* autoButton = new QPushButton("&Auto", this);
    autoButton->setAutoDefault(false);
    connect(m_columns, &QSpinBox::valueChanged, this,
            [this](int value)
            {
                if (m_viewer.IsBound())
                    m_hex->SetItemsPerRow(value);
                RefreshControls();
            });
    connect(autoButton, &QPushButton::clicked, this,
            [this]
            {
                // 0 asks the editor to choose the count itself; RefreshControls then shows the
                // count it chose.
                m_hex->SetItemsPerRow(0);
                RefreshControls();
            });
    auto* columns = new QHBoxLayout;
    columns->addWidget(m_columns);
    columns->addWidget(autoButton);
    return columns;
}

// The item size and Show ASCII act, like Columns, only on a window bound to a node.
QLayout* CMemoryViewerDlgBar::MakeItemChoices()
{
    const char* names[] = {"BYTE", "WORD", "DWORD"};
    auto* data = new QVBoxLayout;
    for (uint32_t i = 0; i < 3; ++i)
    {
        data->addWidget(m_items[i] = new QRadioButton(names[i], this));
        connect(m_items[i], &QRadioButton::clicked, this,
                [this, i]
                {
                    // The button's index gives the size: 0, 1 and 2 become 1, 2 and 4 bytes.
                    if (m_viewer.IsBound())
                        SetItemBytes(1u << i);
                    RefreshControls();
                });
    }
    m_ascii = new QCheckBox("Show ASCII", this);
    data->addWidget(m_ascii);
    connect(m_ascii, &QCheckBox::toggled, this,
            [this](bool on)
            {
                if (m_viewer.IsBound())
                    m_hex->ShowCharColumn(on);
                RefreshControls();
            });
    return data;
}

// Binding comes before the title, which is taken from the viewer. Nothing is read yet: Start is
// left empty and Size is preset to 1000h, 4096 bytes.
void CMemoryViewerDlgBar::SetTarget(int32_t peId, uint32_t destId)
{
    m_viewer.Bind(peId, destId);
    m_start->clear();
    m_end->clear();
    m_size->setText("1000h");
    setWindowTitle(QString::fromStdString(m_viewer.Title()));
}

bool CMemoryViewerDlgBar::Configure(uint64_t start, uint32_t byteCount, bool bigEndian, uint32_t wordSize,
                                    bool showAscii, int32_t columns)
{
    // Checked before anything changes, so a refusal leaves the window as it was. A true result
    // means the settings were accepted, not that the read succeeded.
    if (!CMemoryViewer::ConfigureAccepted(byteCount, wordSize))
        return false;
    SetItemBytes(wordSize);
    SetBigEndian(bigEndian);
    m_hex->ShowCharColumn(showAscii && wordSize == 1);
    m_hex->SetItemsPerRow(columns);
    RefreshControls();
    // The range goes through the text fields so that Load handles it like typed input; 256 bytes
    // become 100h.
    m_size->setText(QString::asprintf("%Xh", byteCount));
    m_start->setText(QString::asprintf("%llxh", static_cast<unsigned long long>(start)));
    Load();
    return true;
}

void CMemoryViewerDlgBar::SetItemBytes(uint32_t bytes)
{
    m_viewer.SetItemBytes(bytes);
    // The editor counts hex digits, two to a byte: 4 bytes are 8 digits.
    m_hex->SetItemSize(static_cast<int32_t>(bytes * 2));
    RefreshControls();
}

void CMemoryViewerDlgBar::SetBigEndian(bool big)
{
    big ? m_hex->SetBigEndian() : m_hex->SetLittleEndian();
    // Qt ignores unchecking the selected button of an exclusive group; checking the other one is
    // what clears it.
    m_big->setChecked(big);
    m_little->setChecked(!big);
}

void CMemoryViewerDlgBar::RefreshControls()
{
    CHexEditModel& model = m_hex->Model();
    for (int i = 0; i < 3; ++i)
        m_items[i]->setChecked(model.ItemBytes() == (1u << i));
    // Both widgets signal on changes made by code as well. Unblocked, the count shown after Auto
    // would come back through valueChanged and be set as a fixed number of columns.
    QSignalBlocker blockAscii(m_ascii);
    QSignalBlocker blockColumns(m_columns);
    m_ascii->setEnabled(model.ItemBytes() == 1);
    m_ascii->setChecked(model.CharColumnShown());
    m_columns->setValue(model.ItemsPerRow());
}

void CMemoryViewerDlgBar::Load()
{
    CMemoryViewer::LoadResult result =
        m_viewer.Load(m_start->text().toStdString(), m_size->text().toStdString());
    // A bad field gets the focus for correction. After a successful load the fields are rewritten
    // from the viewer, and End is filled in; other results leave the window unchanged.
    switch (result)
    {
    case CMemoryViewer::LoadResult::BadStart:
        return m_start->setFocus();
    case CMemoryViewer::LoadResult::BadSize:
        return m_size->setFocus();
    case CMemoryViewer::LoadResult::Loaded:
        m_start->setText(QString::fromStdString(m_viewer.StartText()));
        m_size->setText(QString::fromStdString(m_viewer.SizeText()));
        m_end->setText(QString::fromStdString(m_viewer.EndText()));
        return ShowBlock();
    default:
        return;
    }
}

void CMemoryViewerDlgBar::ShowBlock()
{
    const std::vector<uint8_t>& block = m_viewer.Buffer();
    // The editor takes the 64-bit start as two halves, low first: 123456780h is passed as
    // 23456780h and 1.
    m_hex->SetData(block.data(), static_cast<uint32_t>(block.size()), static_cast<uint32_t>(m_viewer.Start()),
                   static_cast<uint32_t>(m_viewer.Start() >> 32));
}

void CMemoryViewerDlgBar::OnModified(int code, int offset)
{
    // The low 15 bits of code are the byte count, so 8004h means 4 bytes.
    OnOverwritten(offset, code & 0x7FFF);
}

void CMemoryViewerDlgBar::OnOverwritten(int offset, int count)
{
    uint32_t length = 0;
    const uint8_t* data = m_hex->GetData(&length);
    auto first = static_cast<uint32_t>(offset);
    auto n = static_cast<uint32_t>(count);
    // Subtracting avoids an overflow in first + n. With 4096 bytes loaded, 4 bytes at 4094 are
    // refused because 4 > 2; a negative offset turns into a huge unsigned one and is refused too.
    if (first >= length || n > length - first)
        return;
    std::vector<uint8_t> bytes(data + first, data + first + n);
    if (!m_viewer.WriteEdited(first, bytes.data(), n))
        return;
    // The control shows what the target now holds.
    const std::vector<uint8_t>& block = m_viewer.Buffer();
    // The shorter of the two lengths is copied, so neither buffer is overrun.
    m_hex->Model().OverwriteData(0, block.data(),
                                 std::min<uint32_t>(length, static_cast<uint32_t>(block.size())));
    m_hex->Redraw();
}

void CMemoryViewerDlgBar::closeEvent(QCloseEvent* event)
{
    m_viewer.ClearTarget();
    hide();
    // Ignoring the event cancels Qt's own closing, so the object stays and can be shown again
    // after SetTarget.
    event->ignore();
}

void CMemoryViewerDlgBar::keyPressEvent(QKeyEvent* event)
{
    // Enter never closes the window; in the End field (or Start and Size) it loads.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        if (focusWidget() == m_end || focusWidget() == m_start || focusWidget() == m_size)
            Load();
        // Returns without calling QDialog, whose handler would press a default button on Enter.
        return;
    }
    // Going through close() runs closeEvent, so Escape also clears the target.
    if (event->key() == Qt::Key_Escape)
        return close(), void();
    QDialog::keyPressEvent(event);
}
