/*
 * Shows the fields of a packet as table columns and writes the user's edits back to it. Rebuild
 * draws the headings, cells and drop-downs from the packet, with a second row for the mask in
 * trace mode. Typed text, a chosen option and a double-click on a CRC cell each change the packet,
 * then call Rebuild and emit edited() so that the owner can follow.
 */
#include "PacketGrid.h"

#include "ColorRef.h"
#include "PacketGridLogic.h"
#include "RIOPacket.h"

#include <QComboBox>
#include <QHeaderView>

namespace
{
struct Option
{
    uint32_t value;
    QString text;
};

// Parses one option per line, a hex value, an equals sign and a label: "1A=Name" gives value 26
// and text "Name". Lines without a hex number before the sign are skipped. The order matters,
// because AddOptions passes list positions to SelectOption.
std::vector<Option> Options(CRIOPacketField& field)
{
    std::string text;
    field.GetOptionsText(text);
    std::vector<Option> options;
    for (const QString& line : QString::fromStdString(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        bool ok = false;
        const uint32_t value = line.left(equals).toUInt(&ok, 16);
        if (equals > 0 && ok)
            options.push_back({value, line.mid(equals + 1)});
    }
    return options;
}
} // namespace

CPacketGrid::CPacketGrid(CRIOPacket& packet, bool trace, QWidget* parent)
    : QTableWidget(parent), m_packet(packet), m_trace(trace)
{
    setObjectName(trace ? QStringLiteral("PacketTraceGrid") : QStringLiteral("PacketGenGrid"));
    setRowCount(trace ? 2 : 1);
    setVerticalHeaderLabels(trace ? QStringList{tr("Compare"), tr("Mask")} : QStringList{tr("Value")});
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    connect(this, &QTableWidget::itemChanged, this, &CPacketGrid::CellEdited);
    connect(this, &QTableWidget::cellDoubleClicked, this, &CPacketGrid::CellDoubleClicked);
    Rebuild();
}

void CPacketGrid::Rebuild()
{
    // Filling the cells emits itemChanged; this flag makes CellEdited ignore it, as otherwise
    // drawing would count as editing.
    m_filling = true;
    clearContents();
    const int columns = static_cast<int>(m_packet.FieldCount());
    setColumnCount(columns);
    int headerLines = 1;
    for (int c = 0; c < columns; ++c)
    {
        CRIOPacketField& field = *m_packet.FieldAt(static_cast<size_t>(c));
        const int32_t offset = m_packet.BitOffsetOf(field.GetId());
        const std::string heading =
            m_trace ? CPacketGridLogic::TraceHeading(field, offset) : CPacketGridLogic::Heading(field);
        auto* header = new QTableWidgetItem(QString::fromStdString(heading));
        header->setBackground(FromColorRef(field.GetColour()));
        std::string help;
        field.GetHelpText(help);
        header->setToolTip(QString::fromStdString(help));
        setHorizontalHeaderItem(c, header);
        // The tallest heading sets the header height: one with two line breaks needs three lines.
        headerLines = std::max<int>(headerLines,
                                    static_cast<int>(std::count(heading.begin(), heading.end(), '\n')) + 1);
        setColumnWidth(c, field.GetColumnWidth() + 10);
        const bool excluded = m_trace && CPacketGridLogic::Excluded(field, offset);
        for (int row = 0; row < rowCount(); ++row)
        {
            QString text;
            if (excluded)
                text = tr("Excluded");
            else if (m_trace && CPacketGridLogic::IsDataCell(field))
                text = row == 0 ? tr("See below left") : tr("See below right");
            else
                text = QString::fromStdString(row == 0 ? CPacketGridLogic::ValueText(field)
                                                       : CPacketGridLogic::MaskText(field));
            auto* item = new QTableWidgetItem(text);
            // Row 0 is the value and row 1 the mask, each with its own validity check; an invalid
            // one gets a red background.
            const bool valid = row == 0 ? field.IsValueValid() : field.IsMaskValid();
            item->setBackground(valid ? QColor(Qt::white) : QColor(255, 0, 0));
            item->setToolTip(QString::fromStdString(help));
            // A CRC cell computes its CRC on a double-click rather than opening an editor.
            const bool crc = field.GetId() == kFieldCrc || field.GetId() == kFieldEarlyCrc;
            if (excluded || crc || CPacketGridLogic::IsDataCell(field))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            setItem(row, c, item);
        }
        // The drop-down covers the value cell in row 0, so a mask in row 1 is still typed as text.
        if (!excluded && field.HasOptions())
            AddOptions(c);
    }
    horizontalHeader()->setMinimumHeight(fontMetrics().height() * headerLines + 8);
    m_filling = false;
}

void CPacketGrid::AddOptions(int column)
{
    CRIOPacketField& field = *m_packet.FieldAt(static_cast<size_t>(column));
    const std::vector<Option> options = Options(field);
    if (options.empty())
        return;
    auto* combo = new QComboBox;
    int current = -1;
    for (size_t i = 0; i < options.size(); ++i)
    {
        combo->addItem(options[i].text);
        if (options[i].value == field.GetValue())
            current = static_cast<int>(i);
    }
    if (current < 0)
    {
        // A value that is no option (a loaded packet's) shows as a number until one is chosen.
        combo->insertItem(0, QString::fromStdString(CPacketGridLogic::ValueText(field)));
        current = 0;
    }
    combo->setCurrentIndex(current);
    // The number of extra entries ahead of the real options, 0 or 1. With four options and one
    // extra entry it is 1, so choosing index 3 selects option 2, and choosing index 0 changes
    // nothing.
    const int offset = combo->count() - static_cast<int>(options.size());
    connect(combo, &QComboBox::activated, this,
            [this, column, offset](int index)
            {
                if (index < offset)
                    return;
                // The field is looked up again by column when the choice is made, and may be null
                // if the packet then has fewer fields.
                CRIOPacketField* target = m_packet.FieldAt(static_cast<size_t>(column));
                // The layout may change under the combo: rebuild once the signal has returned.
                if (target && target->SelectOption(static_cast<size_t>(index - offset)))
                    QMetaObject::invokeMethod(
                        this, [this] { Rebuild(), emit edited(); }, Qt::QueuedConnection);
            });
    setColumnWidth(column, std::max(columnWidth(column), combo->sizeHint().width()));
    setCellWidget(0, column, combo);
}

// Row 0 sets the value and the other row the mask. The redraw is queued because Rebuild deletes
// the item whose change is still being signalled. edited() follows even when the text was refused.
void CPacketGrid::CellEdited(QTableWidgetItem* item)
{
    if (m_filling)
        return;
    CRIOPacketField* field = m_packet.FieldAt(static_cast<size_t>(item->column()));
    const std::string text = item->text().trimmed().toStdString();
    if (field)
    {
        if (item->row() == 0)
            CPacketGridLogic::SetValueText(*field, text);
        else
            CPacketGridLogic::SetMaskText(*field, text);
    }
    // A refused entry shows the old value again.
    QMetaObject::invokeMethod(
        this, [this] { Rebuild(), emit edited(); }, Qt::QueuedConnection);
}

void CPacketGrid::CellDoubleClicked(int, int column)
{
    const CRIOPacketField* field = m_packet.FieldAt(static_cast<size_t>(column));
    if (!field || (field->GetId() != kFieldCrc && field->GetId() != kFieldEarlyCrc))
        return;
    const bool automatic = m_packet.GetAutoCrc();
    // Switching automatic CRC on makes the packet compute it; the previous setting is put back at
    // once, so a double-click does not change the mode.
    m_packet.SetAutoCrc(true);
    m_packet.SetAutoCrc(automatic);
    Rebuild();
    emit edited();
}
