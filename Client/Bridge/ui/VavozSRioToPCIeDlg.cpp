#include "VavozSRioToPCIeDlg.h"

#include "TransWindowGraph.h"
#include "UserPrompt.h"
#include "WaitCursor.h"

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
using Logic = CVavozSRioToPCIeLogic;
// The graph's colours of the RapidIO and PCIe sides.
constexpr uint32_t kRapidIOColour = 0x00A000;
constexpr uint32_t kPcieColour = 0xC00000;

QLineEdit* Edit(QWidget* parent, const QString& name, bool readOnly = false)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    return edit;
}
} // namespace

CVavozSRioToPCIeDlg::CVavozSRioToPCIeDlg(CRioHal& hal, const CNetworkModel& model,
                                         CBridgeTarget::Flag connected, CBridgeTarget::Flag useRoutingTables,
                                         QWidget* parent)
    : QWidget(parent, Qt::Window), m_logic(hal, model, std::move(connected), std::move(useRoutingTables))
{
    setWindowTitle(tr("RapidIO to PCIe Bridge"));
    auto* box = new QGroupBox(tr("Inbound Address Windows"), this);
    auto* grid = new QGridLayout(box);
    const char* headings[] = {"", "sRIO Start", "sRIO End", "Size", "PCIe Address"};
    for (int c = 0; c < 5; ++c)
        grid->addWidget(new QLabel(tr(headings[c]), box), 0, c);
    for (int w = 0; w < Logic::kWindows; ++w)
    {
        Row& row = m_rows[static_cast<size_t>(w)];
        row.onOff = new QPushButton(box);
        row.onOff->setObjectName(QString("onOff%1").arg(w));
        row.start = Edit(box, QString("start%1").arg(w));
        row.end = Edit(box, QString("end%1").arg(w), true);
        row.size = new QComboBox(box);
        row.size->setObjectName(QString("size%1").arg(w));
        for (int i = 0; i < Logic::kSizes; ++i)
            row.size->addItem(QString::fromStdString(Logic::SizeText(i)));
        row.translated = Edit(box, QString("translated%1").arg(w));
        QWidget* cells[] = {row.onOff, row.start, row.end, row.size, row.translated};
        for (int c = 0; c < 5; ++c)
            grid->addWidget(cells[c], w + 1, c);
        connect(row.onOff, &QPushButton::clicked, this, [this, w] { Toggle(w); });
    }
    m_graph = new CTransWindowGraph(this);
    m_graph->setObjectName("graph");
    m_graph->Logic().SetCount(true, Logic::kWindows);
    m_graph->Logic().SetCount(false, Logic::kWindows);
    m_graph->Logic().SetAxis(true);
    auto* test = new QGroupBox(tr("Address Translation"), this);
    auto* testLayout = new QHBoxLayout(test);
    m_query = Edit(test, "query");
    m_window = Edit(test, "window", true);
    m_translated = Edit(test, "translated", true);
    auto* translate = new QPushButton(tr("Translate >>>"), test);
    translate->setObjectName("translate");
    testLayout->addWidget(new QLabel(tr("Query Address"), test));
    testLayout->addWidget(m_query);
    testLayout->addWidget(translate);
    testLayout->addWidget(new QLabel(tr("Window"), test));
    testLayout->addWidget(m_window);
    testLayout->addWidget(new QLabel(tr("PCIe Address"), test));
    testLayout->addWidget(m_translated);
    auto* refresh = new QPushButton(tr("Refresh"), this);
    refresh->setObjectName("refresh");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(m_graph);
    layout->addWidget(test);
    layout->addWidget(refresh, 0, Qt::AlignRight);
    connect(translate, &QPushButton::clicked, this, &CVavozSRioToPCIeDlg::Translate);
    connect(refresh, &QPushButton::clicked, this, &CVavozSRioToPCIeDlg::Refresh);
}

void CVavozSRioToPCIeDlg::SetTarget(const CPEPrimitive* pe)
{
    m_logic.SetTarget(pe);
    setWindowTitle(QString::fromStdString(m_logic.Title()));
    if (m_shown)
        Refresh();
}

void CVavozSRioToPCIeDlg::Refresh()
{
    const CWaitCursor wait;
    m_logic.Refresh();
    for (int w = 0; w < Logic::kWindows; ++w)
        ShowRow(w);
}

void CVavozSRioToPCIeDlg::ShowRow(int window)
{
    const Logic::Row& state = m_logic.RowOf(window);
    Row& row = m_rows[static_cast<size_t>(window)];
    row.onOff->setText(state.enabled ? "ON" : "OFF");
    row.start->setText(QString::fromStdString(m_logic.StartText(window)));
    row.end->setText(QString::fromStdString(m_logic.EndText(window)));
    row.size->setCurrentIndex(static_cast<int>(state.sizeIndex));
    row.translated->setText(QString::fromStdString(m_logic.TranslatedText(window)));
    CTransWindowGraphLogic& graph = m_graph->Logic();
    const uint64_t size = Logic::SizeOf(static_cast<int>(state.sizeIndex));
    const CUInt128 size128(static_cast<uint32_t>(size), static_cast<uint32_t>(size >> 32), 0, 0);
    graph.Show(true, window, state.enabled);
    graph.SetColour(true, window, kRapidIOColour);
    graph.SetRange(true, window, state.start, size128);
    graph.Show(false, window, state.enabled);
    graph.SetColour(false, window, kPcieColour);
    graph.SetRange(false, window,
                   CUInt128(static_cast<uint32_t>(state.translated),
                            static_cast<uint32_t>(state.translated >> 32), 0, 0),
                   size128);
    m_graph->Changed();
}

void CVavozSRioToPCIeDlg::Toggle(int window)
{
    const Row& row = m_rows[static_cast<size_t>(window)];
    const std::string refusal =
        m_logic.Toggle(window, row.start->text().toStdString(), row.size->currentIndex(),
                       row.translated->text().toStdString());
    if (!refusal.empty())
        ShowMessage(refusal, MB_ICONERROR);
    ShowRow(window);
}

void CVavozSRioToPCIeDlg::Translate()
{
    const Logic::Translation t = m_logic.Translate(m_query->text().toStdString());
    if (!t.error.empty())
    {
        ShowMessage(t.error, MB_ICONERROR);
        return;
    }
    m_window->setText(QString::fromStdString(t.window));
    m_translated->setText(QString::fromStdString(t.translated));
}

void CVavozSRioToPCIeDlg::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    Refresh();
}

void CVavozSRioToPCIeDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hide();
}
