#include "VavozPCIeToSRIODlg.h"

#include "ColorButton.h"
#include "ColorRef.h"
#include "NumberNotation.h"
#include "TransWindowGraph.h"
#include "UserPrompt.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
using Logic = CVavozPCIeToSRIOLogic;

QLineEdit* Edit(QWidget* parent, const QString& name, bool readOnly = false)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    return edit;
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string Text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}
} // namespace

CVavozPCIeToSRIODlg::CVavozPCIeToSRIODlg(CRioHal& hal, const CNetworkModel& model,
                                         CBridgeTarget::Flag connected, CBridgeTarget::Flag useRoutingTables,
                                         QWidget* parent)
    : QWidget(parent, Qt::Window), m_logic(hal, model, std::move(connected), std::move(useRoutingTables))
{
    setWindowTitle(tr("PCIe to RapidIO Bridge"));
    m_graph = new CTransWindowGraph(this);
    m_graph->setObjectName("graph");
    m_graph->Logic().SetCount(true, Logic::kBars);
    m_graph->Logic().SetCount(false, Logic::kWindows);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeBars());
    layout->addWidget(m_graph);
    auto* lower = new QHBoxLayout;
    lower->addWidget(MakeWindows());
    lower->addWidget(MakeZones(), 1);
    layout->addLayout(lower);
    layout->addWidget(MakeTranslation());
    connect(m_graph, &CTransWindowGraph::entryClicked, this,
            [this](bool upper, int index)
            {
                if (!upper)
                    SelectWindow(index);
            });
}

QWidget* CVavozPCIeToSRIODlg::MakeBars()
{
    auto* box = new QGroupBox(tr("PCIe BARs"), this);
    auto* grid = new QGridLayout(box);
    m_allowBars = new QCheckBox(tr("Allow writes to BARs"), box);
    m_allowBars->setObjectName("allowBars");
    grid->addWidget(m_allowBars, 0, 0, 1, 2);
    const char* headings[] = {"Start", "End", "Size", ""};
    for (int c = 0; c < 4; ++c)
        grid->addWidget(new QLabel(tr(headings[c]), box), 0, c + 1);
    for (int slot = 0; slot < Logic::kBars; ++slot)
    {
        BarRow& row = m_barRows[static_cast<size_t>(slot)];
        row.start = Edit(box, QString("barStart%1").arg(slot), true);
        row.end = Edit(box, QString("barEnd%1").arg(slot), true);
        row.size = Edit(box, QString("barSize%1").arg(slot), true);
        row.state = new QLabel(box);
        grid->addWidget(new QLabel(Logic::kSlots[static_cast<size_t>(slot)].caption, box), slot + 1, 0);
        grid->addWidget(row.start, slot + 1, 1);
        grid->addWidget(row.end, slot + 1, 2);
        grid->addWidget(row.size, slot + 1, 3);
        grid->addWidget(row.state, slot + 1, 4);
        connect(row.start, &QLineEdit::editingFinished, this,
                [this, slot, &row]
                {
                    if (!row.start->isReadOnly() && row.start->isModified())
                        Apply(m_logic.EditBarStart(slot, Text(row.start)));
                });
        connect(row.size, &QLineEdit::editingFinished, this,
                [this, slot, &row]
                {
                    if (!row.size->isReadOnly() && row.size->isModified())
                        Apply(m_logic.EditBarSize(slot, Text(row.size)));
                });
    }
    connect(m_allowBars, &QCheckBox::toggled, this,
            [this](bool on)
            {
                for (BarRow& row : m_barRows)
                    row.start->setReadOnly(!on), row.size->setReadOnly(!on);
            });
    return box;
}

QWidget* CVavozPCIeToSRIODlg::MakeWindows()
{
    auto* box = new QGroupBox(tr("Outbound Address Windows"), this);
    auto* grid = new QGridLayout(box);
    const char* headings[] = {"", "Start", "End", "Size", ""};
    for (int c = 0; c < 5; ++c)
        grid->addWidget(new QLabel(tr(headings[c]), box), 0, c);
    for (int w = 0; w < Logic::kWindows; ++w)
    {
        WindowRow& row = m_windowRows[static_cast<size_t>(w)];
        row.button = new CColorButton(tr("Window %1").arg(w), box);
        row.button->setObjectName(QString("window%1").arg(w));
        row.start = Edit(box, QString("windowStart%1").arg(w));
        row.end = Edit(box, QString("windowEnd%1").arg(w), true);
        row.size = Edit(box, QString("windowSize%1").arg(w));
        row.state = new QLabel(box);
        grid->addWidget(row.button, w + 1, 0);
        grid->addWidget(row.start, w + 1, 1);
        grid->addWidget(row.end, w + 1, 2);
        grid->addWidget(row.size, w + 1, 3);
        grid->addWidget(row.state, w + 1, 4);
        connect(row.button, &QPushButton::clicked, this, [this, w] { SelectWindow(w); });
        connect(row.start, &QLineEdit::editingFinished, this,
                [this, w, &row]
                {
                    if (row.start->isModified())
                        Apply(m_logic.EditWindowStart(w, Text(row.start)));
                });
        connect(row.size, &QLineEdit::editingFinished, this,
                [this, w, &row]
                {
                    if (row.size->isModified())
                        Apply(m_logic.EditWindowSize(w, Text(row.size)));
                });
    }
    return box;
}

QWidget* CVavozPCIeToSRIODlg::MakeZones()
{
    m_zones = new QGroupBox(this);
    auto* grid = new QGridLayout(m_zones);
    const char* headings[] = {"Start", "Type", "Rd CRF", "Wr CRF", "Offset / Address", "Hop Count", "DevID"};
    for (int c = 0; c < 7; ++c)
        grid->addWidget(new QLabel(tr(headings[c]), m_zones), 0, c);
    for (int z = 0; z < Logic::kZones; ++z)
    {
        ZoneRow& row = m_zoneRows[static_cast<size_t>(z)];
        row.start = Edit(m_zones, QString("zoneStart%1").arg(z), true);
        row.type = new QComboBox(m_zones);
        row.type->setObjectName(QString("zoneType%1").arg(z));
        for (const char* type : Logic::kZoneTypes)
            row.type->addItem(type);
        row.readCrf = Edit(m_zones, QString("zoneReadCrf%1").arg(z));
        row.writeCrf = Edit(m_zones, QString("zoneWriteCrf%1").arg(z));
        row.address = Edit(m_zones, QString("zoneAddress%1").arg(z));
        row.hopCount = Edit(m_zones, QString("zoneHop%1").arg(z));
        row.destId = Edit(m_zones, QString("zoneDestId%1").arg(z));
        QWidget* cells[] = {row.start,   row.type,     row.readCrf, row.writeCrf,
                            row.address, row.hopCount, row.destId};
        for (int c = 0; c < 7; ++c)
            grid->addWidget(cells[c], z + 1, c);
        const std::pair<QLineEdit*, Logic::ZoneField> fields[] = {{row.readCrf, Logic::ZoneField::ReadCrf},
                                                                  {row.writeCrf, Logic::ZoneField::WriteCrf},
                                                                  {row.address, Logic::ZoneField::Address},
                                                                  {row.hopCount, Logic::ZoneField::HopCount},
                                                                  {row.destId, Logic::ZoneField::DestId}};
        for (const auto& [edit, field] : fields)
            connect(edit, &QLineEdit::editingFinished, this,
                    [this, z, edit = edit, field = field]
                    {
                        if (edit->isModified())
                            Apply(m_logic.EditZone(m_selected, z, field, Text(edit)));
                    });
        connect(row.type, &QComboBox::activated, this,
                [this, z](int type)
                {
                    if (!m_logic.ChooseZoneType(m_selected, z, type))
                        QApplication::beep();
                    ShowZones();
                });
    }
    return m_zones;
}

QWidget* CVavozPCIeToSRIODlg::MakeTranslation()
{
    auto* box = new QGroupBox(tr("Address Translation"), this);
    auto* grid = new QGridLayout(box);
    m_query = Edit(box, "query");
    auto* translate = new QPushButton(tr("Translate >>>"), box);
    translate->setObjectName("translate");
    grid->addWidget(new QLabel(tr("Query Address"), box), 0, 0);
    grid->addWidget(m_query, 1, 0);
    grid->addWidget(translate, 1, 1);
    const char* labels[] = {"PCIe Address", "BAR",    "Window",           "Zone",      "Type",
                            "Rd CRF",       "Wr CRF", "Offset / Address", "Hop Count", "DevID"};
    for (int i = 0; i < 10; ++i)
    {
        m_result[static_cast<size_t>(i)] = Edit(box, QString("result%1").arg(i), true);
        grid->addWidget(new QLabel(tr(labels[i]), box), 0, i + 2);
        grid->addWidget(m_result[static_cast<size_t>(i)], 1, i + 2);
    }
    connect(translate, &QPushButton::clicked, this, &CVavozPCIeToSRIODlg::Translate);
    return box;
}

void CVavozPCIeToSRIODlg::SetTarget(const CPEPrimitive* pe)
{
    m_logic.SetTarget(pe);
    setWindowTitle(Text(m_logic.Title()));
    if (m_shown)
        Refresh();
}

void CVavozPCIeToSRIODlg::Refresh()
{
    const CWaitCursor wait;
    m_logic.Refresh();
    ShowRanges();
    ShowZones();
}

void CVavozPCIeToSRIODlg::ShowRanges()
{
    CTransWindowGraphLogic& graph = m_graph->Logic();
    for (int slot = 0; slot < Logic::kBars; ++slot)
    {
        const Logic::Range& bar = m_logic.Bar(slot);
        BarRow& row = m_barRows[static_cast<size_t>(slot)];
        row.start->setText(Text(FormatHexQwordGrouped(bar.start)));
        row.end->setText(Text(FormatHexQwordGrouped(bar.end)));
        row.size->setText(Text(FormatHexQwordGrouped(bar.size)));
        row.state->setText(bar.enabled ? "ON" : "OFF");
        graph.Show(true, slot, bar.enabled && bar.valid);
        graph.SetColour(true, slot, bar.colour);
        graph.SetRange(
            true, slot,
            CUInt128(static_cast<uint32_t>(bar.start), static_cast<uint32_t>(bar.start >> 32), 0, 0),
            CUInt128(static_cast<uint32_t>(bar.size), static_cast<uint32_t>(bar.size >> 32), 0, 0));
    }
    for (int w = 0; w < Logic::kWindows; ++w)
    {
        const Logic::Range& window = m_logic.Window(w);
        WindowRow& row = m_windowRows[static_cast<size_t>(w)];
        row.start->setText(Text(FormatHexQwordGrouped(window.start)));
        row.end->setText(window.valid ? Text(FormatHexQwordGrouped(window.end)) : QString());
        row.size->setText(Text(Logic::SizeText(window)));
        row.state->setText(window.enabled ? "ON" : "OFF");
        const uint32_t colour = window.enabled && window.valid ? window.colour : 0xC0C0C0;
        row.button->SetColors(FromColorRef(colour), Qt::black, Qt::darkGray, 2);
        row.button->update();
        graph.Show(false, w, window.enabled && window.valid);
        graph.SetColour(false, w, window.colour);
        graph.SetRange(
            false, w,
            CUInt128(static_cast<uint32_t>(window.start), static_cast<uint32_t>(window.start >> 32), 0, 0),
            CUInt128(static_cast<uint32_t>(window.size), static_cast<uint32_t>(window.size >> 32), 0, 0));
    }
    m_graph->Changed();
}

void CVavozPCIeToSRIODlg::SelectWindow(int window)
{
    m_selected = window;
    for (int w = 0; w < Logic::kWindows; ++w)
        m_windowRows[static_cast<size_t>(w)].button->SetHighlight(w == window);
    ShowZones();
}

void CVavozPCIeToSRIODlg::ShowZones()
{
    m_zones->setTitle(tr("Zones for Outbound Address Window %1").arg(m_selected));
    for (int z = 0; z < Logic::kZones; ++z)
    {
        Logic::Zone zone;
        if (!m_logic.ReadZone(m_selected, z, zone))
            continue;
        const Logic::ZoneText text = m_logic.ZoneTextOf(m_selected, z, zone);
        ZoneRow& row = m_zoneRows[static_cast<size_t>(z)];
        row.start->setText(Text(text.start));
        row.type->setCurrentIndex(zone.type);
        row.readCrf->setText(Text(text.readCrf));
        row.writeCrf->setText(Text(text.writeCrf));
        row.address->setText(Text(text.address));
        row.hopCount->setText(Text(text.hopCount));
        row.destId->setText(Text(text.destId));
    }
}

// Applies an edit's outcome: a refusal is shown; either way the window shows what the device holds.
// Re-entry (a message box taking the focus finishes another edit) is blocked.
void CVavozPCIeToSRIODlg::Apply(const std::string& refusal)
{
    if (m_applying)
        return;
    m_applying = true;
    if (!refusal.empty())
        ShowMessage(refusal, MB_ICONERROR);
    m_logic.Refresh();
    ShowRanges();
    ShowZones();
    m_applying = false;
}

void CVavozPCIeToSRIODlg::Translate()
{
    const Logic::Translation t = m_logic.Translate(Text(m_query));
    if (!t.error.empty())
    {
        ShowMessage(t.error, MB_ICONERROR);
        return;
    }
    const std::string values[] = {t.query,           t.bar,
                                  t.window,          t.zone,
                                  t.fields.type,     t.fields.readCrf,
                                  t.fields.writeCrf, t.fields.address,
                                  t.fields.hopCount, t.fields.destId};
    for (size_t i = 0; i < m_result.size(); ++i)
        m_result[i]->setText(Text(values[i]));
}

void CVavozPCIeToSRIODlg::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    SelectWindow(0);
    Refresh();
}

void CVavozPCIeToSRIODlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hide();
}
