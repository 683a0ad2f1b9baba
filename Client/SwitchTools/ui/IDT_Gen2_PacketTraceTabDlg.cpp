/*
 * Connects the trace and filter controls to m_logic, which holds the settings, the run state and
 * the counts. User actions go to m_logic first, and the widgets are then redrawn from it by
 * ShowRunState, ShowCompared, FillTracePorts or UpdateCounters. The current comparator has three
 * editable forms, the packet grid, the bit fields and the hex editors, and a change applied
 * through one is shown in the others by AfterEdit. While the state is Running a timer calls Tick,
 * which refreshes the counters. SetTarget has to be called to fill the trace ports, since the
 * constructor leaves that list empty.
 */
#include "IDT_Gen2_PacketTraceTabDlg.h"

#include "GatedTimer.h"
#include "PacketGrid.h"
#include "TWKHexEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
using L = CIDT_Gen2_PacketTraceDlgLogic;
// Indexed by column number, for the Enable boxes and for the counter page. Counters exist for the
// first eight columns; the ninth, Port Write, has boxes but no counter.
const char* const kColumnNames[9] = {"Trace 1",  "Trace 2",  "Trace 3",  "Trace 4",   "Filter 1",
                                     "Filter 2", "Filter 3", "Filter 4", "Port Write"};

// Formats a byte as two groups of four binary digits to suit the input mask of the bit fields:
// 0xA5 becomes "1010 0101".
QString Bits(uint8_t byte)
{
    QString text = QStringLiteral("%1").arg(byte, 8, 2, QLatin1Char('0'));
    return text.left(4) + QLatin1Char(' ') + text.mid(4);
}

// Reverses Bits. The separating space has to go first because toUInt would reject it; "1010 0101"
// gives 0xA5. An emptied field fails to parse and so counts as 0.
uint8_t ByteOf(const QLineEdit& edit)
{
    QString digits = edit.text();
    digits.remove(QLatin1Char(' '));
    return static_cast<uint8_t>(digits.toUInt(nullptr, 2));
}

// Value and mask editors share one layout, so a data byte and its mask byte stand at the same
// position in both.
void ConfigureHex(CTWKHexEdit& hex)
{
    hex.SetItemSize(2);
    hex.SetItemsPerRow(16);
    hex.SetAddressDigits(4);
    hex.ShowCharColumn(true);
    QPalette green = hex.palette();
    green.setColor(QPalette::Base, QColor(144, 238, 144));
    hex.setPalette(green);
}
} // namespace

// m_logic has to be initialised before m_grid, because the grid is built on the logic's packet and
// already reads its fields in its own constructor.
CIDT_Gen2_PacketTraceTabDlg::CIDT_Gen2_PacketTraceTabDlg(CRioHal& hal, CNetworkModel& model,
                                                         const bool& connected,
                                                         CPerfCounterRegistry& registry, QWidget* parent)
    : QDialog(parent), m_logic(hal, model, connected, registry), m_timer(new CGatedTimer(this)),
      m_tabs(new QTabWidget), m_grid(new CPacketGrid(m_logic.Packet(), true)), m_tracePort(new QComboBox),
      m_routing(new QButtonGroup(this)), m_comparator(new QButtonGroup(this)), m_dataValue(new CTWKHexEdit),
      m_dataMask(new CTWKHexEdit), m_updateTarget(new QPushButton(tr("Update Target"))),
      m_play(new QToolButton), m_pause(new QToolButton), m_stop(new QToolButton)
{
    setObjectName(QStringLiteral("PacketTrace"));
    setWindowTitle(tr("Packet Trace / Filter"));
    setModal(false);
    connect(m_timer, &CGatedTimer::Tick, this, &CIDT_Gen2_PacketTraceTabDlg::Tick);

    const std::pair<QToolButton*, const char*> run[] = {
        {m_play, "media-playback-start"}, {m_pause, "media-playback-pause"}, {m_stop, "media-playback-stop"}};
    const char* const runText[] = {"Play", "Pause", "Stop"};
    auto* runLayout = new QHBoxLayout;
    for (size_t i = 0; i < 3; ++i)
    {
        run[i].first->setIcon(QIcon::fromTheme(QString::fromLatin1(run[i].second)));
        run[i].first->setText(tr(runText[i]));
        run[i].first->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // A click toggles a checkable button by itself, whatever the logic decides. The handlers
        // therefore end in ShowRunState, which sets all three buttons again from the actual state.
        run[i].first->setCheckable(true);
        run[i].first->setIconSize(QSize(32, 32));
        runLayout->addWidget(run[i].first);
    }
    connect(m_play, &QToolButton::clicked, this, &CIDT_Gen2_PacketTraceTabDlg::Play);
    connect(m_pause, &QToolButton::clicked, this, &CIDT_Gen2_PacketTraceTabDlg::Pause);
    connect(m_stop, &QToolButton::clicked, this, &CIDT_Gen2_PacketTraceTabDlg::Stop);
    runLayout->addSpacing(20);
    runLayout->addWidget(new QLabel(tr("Trace Port:")));
    runLayout->addWidget(m_tracePort);
    // activated is emitted for a user's choice but not for changes made in code, so refilling the
    // list in FillTracePorts does not select a different port in the logic.
    connect(m_tracePort, &QComboBox::activated, this,
            [this](int index) { m_logic.SelectTracePort(m_tracePort->itemData(index).toInt()); });
    const char* const modes[] = {"Default Trace Routing Mode", "Optional Trace Routing Mode"};
    for (int mode = 0; mode < 2; ++mode)
    {
        auto* radio = new QRadioButton(tr(modes[mode]));
        m_routing->addButton(radio, mode);
        runLayout->addWidget(radio);
    }
    // The routing mode doubles as the button id, so it must be 0 or 1 here; button() returns null
    // for an unknown id.
    m_routing->button(m_logic.routingMode)->setChecked(true);
    connect(m_routing, &QButtonGroup::idClicked, this, [this](int mode) { m_logic.routingMode = mode; });
    runLayout->addStretch(1);

    m_tabs->addTab(MakeComparatorPage(), tr("Comparator Settings"));
    m_tabs->addTab(MakeCounterPage(), tr("Packet Counters"));
    auto* body = new QHBoxLayout;
    body->addWidget(MakeBoxes());
    body->addWidget(m_tabs, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(runLayout);
    layout->addLayout(body, 1);
    // These calls need both pages in place: ShowCompared writes through the bit field pointers,
    // which are null until MakeBitsBox has run.
    ShowComparator(0);
    ShowRunState();
    resize(1300, 760);
}

// Row 0 and column 0 of the grid hold the headings, so the box for column c and port p sits at row
// p + 1, column c + 1. Boxes and port labels are kept in arrays so that FillTracePorts can hide
// the rows of unusable ports.
QWidget* CIDT_Gen2_PacketTraceTabDlg::MakeBoxes()
{
    auto* box = new QGroupBox(tr("Enable"));
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(2);
    for (int c = 0; c <= L::kPortWriteColumn; ++c)
    {
        QString name = QString::fromLatin1(kColumnNames[c]);
        grid->addWidget(new QLabel(name.replace(QLatin1Char(' '), QLatin1Char('\n'))), 0, c + 1,
                        Qt::AlignHCenter);
    }
    for (int p = 0; p < L::kPorts; ++p)
    {
        auto* label = new QLabel(tr("Port %1").arg(p));
        grid->addWidget(label, p + 1, 0);
        m_boxRows[p] = label;
        for (int c = 0; c <= L::kPortWriteColumn; ++c)
        {
            auto* check = new QCheckBox;
            m_boxes[c][p] = check;
            grid->addWidget(check, p + 1, c + 1, Qt::AlignHCenter);
            connect(check, &QCheckBox::clicked, this,
                    [this, c, p](bool on)
                    {
                        // A box can affect more than itself, so the pending update, the run state
                        // and the enabled counters are all read again afterwards.
                        m_logic.ClickBox(c, p, on);
                        ShowRunState();
                        UpdateCounters();
                    });
        }
    }
    // The empty row below the last port takes the spare height, which keeps the port rows close
    // together.
    grid->setRowStretch(L::kPorts + 1, 1);
    return box;
}

QWidget* CIDT_Gen2_PacketTraceTabDlg::MakeComparatorPage()
{
    auto* page = new QWidget;
    QLayout* choose = MakeComparatorChoice();
    connect(m_grid, &CPacketGrid::edited, this, &CIDT_Gen2_PacketTraceTabDlg::PacketEdited);
    QGroupBox* bitsBox = MakeBitsBox();
    QLayout* data = MakeDataEditors();
    m_updateTarget->setEnabled(false);
    connect(m_updateTarget, &QPushButton::clicked, this,
            [this]
            {
                m_logic.UpdateTarget();
                ShowRunState();
            });
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(choose);
    layout->addWidget(m_grid);
    // The grid is held between eight and nine text lines high, leaving the remaining height to the
    // hex editors, which have the stretch.
    m_grid->setMinimumHeight(m_grid->fontMetrics().height() * 8);
    m_grid->setMaximumHeight(m_grid->fontMetrics().height() * 9);
    layout->addWidget(bitsBox);
    layout->addLayout(data, 1);
    layout->addWidget(m_updateTarget, 0, Qt::AlignRight);
    return page;
}

// A radio button and an Enabled box for each comparator.
QLayout* CIDT_Gen2_PacketTraceTabDlg::MakeComparatorChoice()
{
    auto* choose = new QHBoxLayout;
    for (int k = 0; k < L::kComparators; ++k)
    {
        auto* radio = new QRadioButton(tr("Comparator %1").arg(k + 1));
        m_comparator->addButton(radio, k);
        m_enabled[k] = new QCheckBox(tr("Enabled"));
        choose->addWidget(radio);
        choose->addWidget(m_enabled[k]);
        choose->addSpacing(12);
        connect(m_enabled[k], &QCheckBox::toggled, this,
                [this, k](bool on)
                {
                    // The logic must have the new setting before anything is redrawn. The editors
                    // are reloaded just for the comparator on display, while FillTracePorts runs
                    // for all of them because it asks the logic again which boxes and trace ports
                    // are available.
                    m_logic.SetComparatorEnabled(k, on);
                    if (k == m_logic.Current())
                        ShowComparator(k);
                    FillTracePorts();
                });
    }
    choose->addStretch(1);
    // setChecked does not emit idClicked, so the first comparator is loaded by the explicit
    // ShowComparator(0) in the constructor.
    m_comparator->button(0)->setChecked(true);
    connect(m_comparator, &QButtonGroup::idClicked, this, &CIDT_Gen2_PacketTraceTabDlg::ShowComparator);
    return choose;
}

// The compared bits of the packet's head, value and mask side by side in binary.
QGroupBox* CIDT_Gen2_PacketTraceTabDlg::MakeBitsBox()
{
    auto* bitsBox = new QGroupBox(tr("Packet bits 0-159"));
    auto* bits = new QGridLayout(bitsBox);
    bits->addWidget(new QLabel(tr("Compare")), 0, 0, 1, 5);
    bits->addWidget(new QLabel(tr("Mask")), 0, 6, 1, 5);
    for (int i = 0; i < L::kComparedBytes; ++i)
        for (auto* edits : {&m_valueBits, &m_maskBits})
        {
            auto* edit = new QLineEdit;
            edit->setInputMask(QStringLiteral("BBBB BBBB"));
            edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000 00000")) + 12);
            (*edits)[i] = edit;
            // Five bytes go on a row, with values from column 0 and masks from column 6, so column
            // 5 stays free as a gap. Byte 7 lands in row 2, with its value in column 2 and its
            // mask in column 8.
            bits->addWidget(edit, 1 + i / 5, i % 5 + (edits == &m_maskBits ? 6 : 0));
        }
    auto* bitsUpdate = new QPushButton(tr("Update"));
    connect(bitsUpdate, &QPushButton::clicked, this, &CIDT_Gen2_PacketTraceTabDlg::ApplyBinary);
    bits->addWidget(bitsUpdate, 5, 0, 1, 2);

    return bitsBox;
}

// The compared data and its mask in hex.
QLayout* CIDT_Gen2_PacketTraceTabDlg::MakeDataEditors()
{
    ConfigureHex(*m_dataValue);
    ConfigureHex(*m_dataMask);
    auto* valueUpdate = new QPushButton(tr("Update"));
    auto* maskUpdate = new QPushButton(tr("Update"));
    connect(valueUpdate, &QPushButton::clicked, this, &CIDT_Gen2_PacketTraceTabDlg::ApplyDataValue);
    connect(maskUpdate, &QPushButton::clicked, this, &CIDT_Gen2_PacketTraceTabDlg::ApplyDataMask);
    auto* data = new QGridLayout;
    data->addWidget(new QLabel(tr("Compare Data")), 0, 0);
    data->addWidget(new QLabel(tr("Mask Data")), 0, 1);
    data->addWidget(m_dataValue, 1, 0);
    data->addWidget(m_dataMask, 1, 1);
    data->addWidget(valueUpdate, 2, 0, Qt::AlignLeft);
    data->addWidget(maskUpdate, 2, 1, Qt::AlignLeft);

    return data;
}

// The counters are buttons that both show a count and reset it; the column and port headings reset
// a whole column or row. Each reset is followed by UpdateCounters, so the new totals appear
// without waiting for a tick.
QWidget* CIDT_Gen2_PacketTraceTabDlg::MakeCounterPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(2);
    for (int c = 0; c < L::kCounterColumns; ++c)
    {
        auto* column = new QPushButton(tr(kColumnNames[c]));
        column->setToolTip(tr("Reset this column's counters"));
        connect(column, &QPushButton::clicked, this,
                [this, c]
                {
                    m_logic.ResetColumn(c);
                    UpdateCounters();
                });
        grid->addWidget(column, 0, c + 1);
    }
    for (int p = 0; p < L::kPorts; ++p)
    {
        auto* port = new QPushButton(tr("Port %1").arg(p));
        port->setToolTip(tr("Reset this port's counters"));
        connect(port, &QPushButton::clicked, this,
                [this, p]
                {
                    m_logic.ResetPort(p);
                    UpdateCounters();
                });
        grid->addWidget(port, p + 1, 0);
        m_counterRows[p] = port;
        for (int c = 0; c < L::kCounterColumns; ++c)
        {
            auto* counter = new QPushButton(QStringLiteral("0"));
            counter->setToolTip(tr("Reset this counter"));
            m_counters[c][p] = counter;
            connect(counter, &QPushButton::clicked, this,
                    [this, c, p]
                    {
                        m_logic.ResetCounter(c, p);
                        UpdateCounters();
                    });
            grid->addWidget(counter, p + 1, c + 1);
        }
    }
    auto* all = new QPushButton(tr("Reset All Counters"));
    connect(all, &QPushButton::clicked, this,
            [this]
            {
                m_logic.ResetAll();
                UpdateCounters();
            });
    grid->addWidget(all, L::kPorts + 1, 0, 1, 3);
    grid->setRowStretch(L::kPorts + 2, 1);
    return page;
}

// Refreshes the ports and, through FillTracePorts, the counters for the new target. The result is
// true for whatever PE is passed.
bool CIDT_Gen2_PacketTraceTabDlg::SetTarget(int32_t pe, bool useRoutingTables)
{
    m_logic.SetTarget(pe, useRoutingTables);
    FillTracePorts();
    return true;
}

// Brings the Enable boxes, the trace port list and the counter page in line with the logic. It
// runs after a change of target and after a comparator is switched on or off.
void CIDT_Gen2_PacketTraceTabDlg::FillTracePorts()
{
    m_tracePort->clear();
    for (int p = 0; p < L::kPorts; ++p)
    {
        const bool usable = m_logic.Usable(p);
        m_boxRows[p]->setVisible(usable);
        for (int c = 0; c <= L::kPortWriteColumn; ++c)
        {
            m_boxes[c][p]->setVisible(usable);
            m_boxes[c][p]->setEnabled(m_logic.BoxEnabled(c, p));
        }
    }
    const std::vector<int32_t> ports = m_logic.TracePorts();
    // The port number is stored as item data because list positions need not match ports: with
    // ports 0, 2 and 5 listed, index 1 means port 2.
    for (int32_t p : ports)
        m_tracePort->addItem(QStringLiteral("Port %1").arg(p), p);
    // findData gives -1 when the logic's trace port is not listed, which leaves the box without a
    // selection.
    m_tracePort->setCurrentIndex(m_tracePort->findData(m_logic.TracePort()));
    UpdateCounters();
}

// The selection has to come first, since ShowCompared reads whichever comparator is current.
void CIDT_Gen2_PacketTraceTabDlg::ShowComparator(int k)
{
    m_logic.SelectComparator(k);
    ShowCompared();
}

// Refills the bit fields, both hex editors and the grid from the logic. Text typed into a bit
// field or hex editor but not yet applied with its Update button is replaced, so callers pass
// edits to the logic beforehand.
void CIDT_Gen2_PacketTraceTabDlg::ShowCompared()
{
    const L::Comparator& c = m_logic.GetComparator(m_logic.Current());
    for (int i = 0; i < L::kComparedBytes; ++i)
    {
        m_valueBits[i]->setText(Bits(c.value[i]));
        m_maskBits[i]->setText(Bits(c.mask[i]));
    }
    std::vector<uint8_t> value, mask;
    m_logic.Packet().GetData(value, &mask);
    m_dataValue->SetData(value.data(), static_cast<uint32_t>(value.size()), 0, 0);
    m_dataMask->SetData(mask.data(), static_cast<uint32_t>(mask.size()), 0, 0);
    m_grid->Rebuild();
}

void CIDT_Gen2_PacketTraceTabDlg::AfterEdit()
{
    ShowCompared();
    ShowRunState();
}

// The grid has already written the edit into the packet, so the logic is told to take it over
// before AfterEdit redraws. That redraw calls Rebuild, which does not emit edited(), so there is
// no loop.
void CIDT_Gen2_PacketTraceTabDlg::PacketEdited()
{
    m_logic.PacketChanged();
    AfterEdit();
}

// All value and mask bytes are gathered before the single SetCompared call, because the redraw
// that follows overwrites the fields being read.
void CIDT_Gen2_PacketTraceTabDlg::ApplyBinary()
{
    std::array<uint8_t, L::kComparedBytes> value{}, mask{};
    for (int i = 0; i < L::kComparedBytes; ++i)
    {
        value[i] = ByteOf(*m_valueBits[i]);
        mask[i] = ByteOf(*m_maskBits[i]);
    }
    m_logic.SetCompared(value, mask);
    AfterEdit();
}

void CIDT_Gen2_PacketTraceTabDlg::ApplyDataValue()
{
    m_logic.SetDataValue(m_dataValue->Bytes());
    AfterEdit();
}

void CIDT_Gen2_PacketTraceTabDlg::ApplyDataMask()
{
    m_logic.SetDataMask(m_dataMask->Bytes());
    AfterEdit();
}

// The one place where the timer is started or stopped, so a call that may change the run state
// must be followed by this one. Setting the checks in code does not emit clicked and so cannot
// trigger Play, Pause or Stop again.
void CIDT_Gen2_PacketTraceTabDlg::ShowRunState()
{
    const L::RunState state = m_logic.State();
    m_play->setChecked(state == L::RunState::Running);
    m_pause->setChecked(state == L::RunState::Paused);
    m_stop->setChecked(state == L::RunState::Stopped);
    m_updateTarget->setEnabled(m_logic.UpdatePending());
    if (state == L::RunState::Running)
        m_timer->Start(static_cast<int>(L::kTickMs));
    else
        m_timer->Stop();
}

// Hides the counters of unusable ports and shows the logic's totals for the rest. It only reads
// from the logic, so it can be called after any change.
void CIDT_Gen2_PacketTraceTabDlg::UpdateCounters()
{
    for (int p = 0; p < L::kPorts; ++p)
    {
        const bool usable = m_logic.Usable(p);
        m_counterRows[p]->setVisible(usable);
        for (int c = 0; c < L::kCounterColumns; ++c)
        {
            m_counters[c][p]->setVisible(usable);
            m_counters[c][p]->setEnabled(m_logic.CounterEnabled(c, p));
            m_counters[c][p]->setText(QString::number(m_logic.Total(c, p)));
        }
    }
}

void CIDT_Gen2_PacketTraceTabDlg::Play()
{
    m_logic.Play();
    ShowRunState();
}

void CIDT_Gen2_PacketTraceTabDlg::Pause()
{
    m_logic.Pause();
    ShowRunState();
}

void CIDT_Gen2_PacketTraceTabDlg::Stop()
{
    m_logic.Stop();
    ShowRunState();
}

// Lets the logic do its periodic work first, so that the totals shown include it.
void CIDT_Gen2_PacketTraceTabDlg::Tick()
{
    m_logic.Tick();
    UpdateCounters();
}

// Ignoring the event keeps Qt from closing the window itself; reject then does the clean-up and
// hides it, the same path as Escape.
void CIDT_Gen2_PacketTraceTabDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    reject();
}

void CIDT_Gen2_PacketTraceTabDlg::reject()
{
    // Escape and the close button alike: stop, release the counters, hide.
    m_logic.Close();
    // Needed after Close so that the timer and the run buttons follow the new state before the
    // window is hidden.
    ShowRunState();
    QDialog::reject();
}
