#include "IDT_Gen2_PacketGenDlg.h"

#include "PacketGrid.h"
#include "TWKHexEdit.h"
#include "UserPrompt.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace
{
constexpr uint32_t kMinDataEditorBytes = 4;

void ConfigureHex(CTWKHexEdit& hex, bool words)
{
    hex.SetItemSize(words ? 8 : 2);
    hex.SetItemsPerRow(words ? 4 : 16);
    hex.SetAddressDigits(4);
    hex.ShowCharColumn(!words);
    hex.SetBigEndian();
    hex.SetData(nullptr, 0, 0, 0);
}

// The path a scenario's packet takes, in place of the old dialog's pictures.
const char* ScenarioText(int scenario)
{
    return scenario == 1
               ? "Start Port \u2192 device \u2192 Start Port \u2192 End Port (captured)"
               : "Start Port \u2192 Test Port \u2192 device \u2192 Test Port \u2192 End Port (captured)";
}
} // namespace

CIDT_Gen2_PacketGenDlg::CIDT_Gen2_PacketGenDlg(CRioHal& hal, CNetworkModel& model, const bool& connected,
                                               QWidget* parent)
    : QDialog(parent), m_logic(hal, model, connected), m_grid(new CPacketGrid(m_logic.Packet(), false, this)),
      m_flow(new QComboBox), m_start(new QComboBox), m_end(new QComboBox), m_test(new QComboBox),
      m_scenario(new QButtonGroup(this)), m_addressSize(new QButtonGroup(this)),
      m_scenarioPicture(new QLabel), m_autoCrc(new QCheckBox(tr("Update CRC Automatically"))),
      m_raw(new CTWKHexEdit), m_data(new CTWKHexEdit), m_pattern(new QLineEdit), m_list(new QListWidget)
{
    setObjectName(QStringLiteral("PacketGenerator"));
    setWindowTitle(tr("Packet Generation and Capture"));
    setModal(false);
    SetUpControls();
    QLayout* top = MakeTop();
    QLayout* editors = MakeEditors();
    QWidget* listBox = MakeList();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid);
    layout->addLayout(editors, 1);
    layout->addWidget(listBox, 1);
    m_grid->setMinimumHeight(m_grid->fontMetrics().height() * 6);
    m_grid->setMaximumHeight(m_grid->fontMetrics().height() * 7);
    ShowScenario();
    SelectionChanged();
    Refresh();
    resize(1100, 760);
}

void CIDT_Gen2_PacketGenDlg::SetUpControls()
{
    m_flow->setObjectName(QStringLiteral("FlowType"));
    m_start->setObjectName(QStringLiteral("StartPort"));
    m_end->setObjectName(QStringLiteral("EndPort"));
    m_test->setObjectName(QStringLiteral("TestPort"));
    for (int f = 0; f < 8; ++f)
        m_flow->addItem(QStringLiteral("VC0 PRI %1 CRF %2").arg(f / 2).arg(f % 2));
    ConfigureHex(*m_raw, true);
    ConfigureHex(*m_data, false);
    QPalette green = m_data->palette();
    green.setColor(QPalette::Base, QColor(144, 238, 144));
    m_data->setPalette(green);
    m_autoCrc->setChecked(m_logic.Packet().GetAutoCrc());
    connect(m_autoCrc, &QCheckBox::toggled, this,
            [this](bool on)
            {
                m_logic.Packet().SetAutoCrc(on);
                Refresh();
            });
    connect(m_grid, &CPacketGrid::edited, this, &CIDT_Gen2_PacketGenDlg::Refresh);
}

// The settings, the scenario and address size choices, and Send.
QLayout* CIDT_Gen2_PacketGenDlg::MakeTop()
{
    auto* settings = new QFormLayout;
    settings->addRow(tr("Flow Type:"), m_flow);
    settings->addRow(tr("Start Port:"), m_start);
    settings->addRow(tr("End Port:"), m_end);
    settings->addRow(tr("Test Port:"), m_test);
    QGroupBox* scenarioBox = MakeScenarioBox();
    QGroupBox* addressBox = MakeAddressBox();
    auto* top = new QHBoxLayout;
    top->addLayout(settings);
    top->addWidget(scenarioBox);
    top->addWidget(addressBox);
    auto* send = Button("Send Packet", &CIDT_Gen2_PacketGenDlg::Send);
    auto* topButtons = new QVBoxLayout;
    topButtons->addWidget(m_autoCrc);
    topButtons->addWidget(send);
    topButtons->addStretch(1);
    top->addLayout(topButtons);
    top->addStretch(1);
    return top;
}

QGroupBox* CIDT_Gen2_PacketGenDlg::MakeScenarioBox()
{
    auto* scenarioBox = new QGroupBox(tr("Scenario"));
    auto* scenarioLayout = new QVBoxLayout(scenarioBox);
    for (int s = 1; s <= 2; ++s)
    {
        auto* radio = new QRadioButton(tr("Scenario %1").arg(s));
        m_scenario->addButton(radio, s);
        scenarioLayout->addWidget(radio);
    }
    m_scenario->button(1)->setChecked(true);
    m_scenarioPicture->setWordWrap(true);
    scenarioLayout->addWidget(m_scenarioPicture);
    connect(m_scenario, &QButtonGroup::idClicked, this, [this] { ShowScenario(); });
    return scenarioBox;
}

QGroupBox* CIDT_Gen2_PacketGenDlg::MakeAddressBox()
{
    auto* addressBox = new QGroupBox(tr("Address Size"));
    auto* addressLayout = new QVBoxLayout(addressBox);
    for (int bits : {34, 50, 66})
    {
        auto* radio = new QRadioButton(tr("%1 Bits").arg(bits));
        m_addressSize->addButton(radio, bits);
        addressLayout->addWidget(radio);
    }
    m_addressSize->button(34)->setChecked(true);
    connect(m_addressSize, &QButtonGroup::idClicked, this,
            [this](int bits)
            {
                m_logic.Packet().SetAddressSize(bits);
                Refresh();
            });
    return addressBox;
}

// The raw packet and packet data editors side by side.
QLayout* CIDT_Gen2_PacketGenDlg::MakeEditors()
{
    m_rawUpdate = Button("Update Packet", &CIDT_Gen2_PacketGenDlg::UpdateRaw);
    m_dataUpdate = Button("Update Packet", &CIDT_Gen2_PacketGenDlg::UpdateData);
    m_randomize = Button("Randomize", &CIDT_Gen2_PacketGenDlg::Randomize);
    m_fill = Button("Fill with >>>", &CIDT_Gen2_PacketGenDlg::FillData);
    auto* rawBox = new QGroupBox(tr("Raw Packet"));
    auto* rawLayout = new QVBoxLayout(rawBox);
    rawLayout->addWidget(m_raw, 1);
    rawLayout->addWidget(m_rawUpdate, 0, Qt::AlignLeft);
    auto* dataBox = new QGroupBox(tr("Packet Data"));
    dataBox->setObjectName(QStringLiteral("DataGroup"));
    auto* dataLayout = new QVBoxLayout(dataBox);
    dataLayout->addWidget(m_data, 1);
    auto* dataButtons = new QHBoxLayout;
    dataButtons->addWidget(m_dataUpdate);
    dataButtons->addWidget(m_randomize);
    dataButtons->addWidget(m_fill);
    dataButtons->addWidget(m_pattern, 1);
    dataLayout->addLayout(dataButtons);
    auto* editors = new QHBoxLayout;
    editors->addWidget(rawBox, 1);
    editors->addWidget(dataBox, 2);
    return editors;
}

QWidget* CIDT_Gen2_PacketGenDlg::MakeList()
{
    m_edit = Button("Edit", &CIDT_Gen2_PacketGenDlg::EditEntry);
    m_moveUp = Button("Move Up", &CIDT_Gen2_PacketGenDlg::MoveUp);
    m_moveDown = Button("Move Down", &CIDT_Gen2_PacketGenDlg::MoveDown);
    m_delete = Button("Delete", &CIDT_Gen2_PacketGenDlg::DeleteEntry);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CIDT_Gen2_PacketGenDlg::SelectionChanged);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CIDT_Gen2_PacketGenDlg::EditEntry);
    auto* listBox = new QGroupBox(tr("Packet List"));
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(m_list, 1);
    auto* listButtons = new QHBoxLayout;
    for (QPushButton* b :
         {m_edit, Button("Add to Packet List", &CIDT_Gen2_PacketGenDlg::AddEntry), m_moveUp, m_moveDown,
          m_delete, Button("Update Packet List", &CIDT_Gen2_PacketGenDlg::UpdateEntry),
          Button("Open", &CIDT_Gen2_PacketGenDlg::OpenFile),
          Button("Save", &CIDT_Gen2_PacketGenDlg::SaveFile)})
        listButtons->addWidget(b);
    listButtons->addStretch(1);
    listLayout->addLayout(listButtons);
    return listBox;
}

QPushButton* CIDT_Gen2_PacketGenDlg::Button(const char* text, void (CIDT_Gen2_PacketGenDlg::*slot)())
{
    auto* button = new QPushButton(tr(text));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, slot);
    return button;
}

bool CIDT_Gen2_PacketGenDlg::SetTarget(int32_t pe, bool useRoutingTables)
{
    m_logic.SetTarget(pe);
    m_logic.useRoutingTables = useRoutingTables;
    FillPorts();
    return true;
}

void CIDT_Gen2_PacketGenDlg::FillPorts()
{
    for (QComboBox* combo : {m_start, m_end, m_test})
    {
        combo->clear();
        for (uint32_t p = 0; p < m_logic.PortCount(); ++p)
            combo->addItem(QStringLiteral("Port %1").arg(p));
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    }
}

void CIDT_Gen2_PacketGenDlg::ShowScenario()
{
    const int scenario = m_scenario->checkedId();
    m_test->setEnabled(scenario == 2);
    m_scenarioPicture->setText(tr(ScenarioText(scenario)));
}

void CIDT_Gen2_PacketGenDlg::Refresh()
{
    m_grid->Rebuild();
    const uint8_t* image = nullptr;
    uint32_t length = 0, dataLength = 0;
    const bool packed = m_logic.Packet().GetPacketImage(&image, &length, &dataLength);
    m_raw->setEnabled(packed);
    m_rawUpdate->setEnabled(packed);
    m_raw->SetData(packed ? image : nullptr, packed ? length : 0, 0, 0);
    const bool data = dataLength > kMinDataEditorBytes;
    for (QWidget* w : {static_cast<QWidget*>(m_data), static_cast<QWidget*>(m_dataUpdate),
                       static_cast<QWidget*>(m_randomize), static_cast<QWidget*>(m_fill),
                       static_cast<QWidget*>(m_pattern), findChild<QWidget*>(QStringLiteral("DataGroup"))})
        w->setEnabled(data);
    std::vector<uint8_t> bytes;
    if (data && m_logic.Packet().GetData(bytes))
        m_data->SetData(bytes.data(), static_cast<uint32_t>(bytes.size()), 0, 0);
    else
        m_data->SetData(nullptr, 0, 0, 0);
    m_autoCrc->setChecked(m_logic.Packet().GetAutoCrc());
}

void CIDT_Gen2_PacketGenDlg::FillList(int select)
{
    m_list->clear();
    for (const auto& entry : m_logic.Entries())
        m_list->addItem(QString::fromStdString(entry.text));
    if (select >= 0 && select < m_list->count())
        m_list->setCurrentRow(select);
    SelectionChanged();
}

void CIDT_Gen2_PacketGenDlg::SelectionChanged()
{
    const bool selected = !m_list->selectedItems().isEmpty();
    for (QPushButton* b : {m_edit, m_moveUp, m_moveDown, m_delete})
        b->setEnabled(selected);
}

void CIDT_Gen2_PacketGenDlg::TakeSettings()
{
    m_logic.flowType = m_flow->currentIndex();
    m_logic.startPort = m_start->currentIndex();
    m_logic.endPort = m_end->currentIndex();
    m_logic.testPort = m_test->currentIndex();
    m_logic.scenario = m_scenario->checkedId();
}

void CIDT_Gen2_PacketGenDlg::Send()
{
    TakeSettings();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_logic.Send();
    QApplication::restoreOverrideCursor();
    FillList(static_cast<int>(m_logic.Entries().size()) - 1);
    Refresh();
}

void CIDT_Gen2_PacketGenDlg::UpdateRaw()
{
    m_logic.LoadRaw(m_raw->Bytes());
    Refresh();
}

void CIDT_Gen2_PacketGenDlg::UpdateData()
{
    m_logic.SetData(m_data->Bytes());
    Refresh();
}

void CIDT_Gen2_PacketGenDlg::Randomize()
{
    std::vector<uint8_t> bytes = m_data->Bytes();
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(QRandomGenerator::global()->bounded(256));
    m_logic.SetData(bytes);
    Refresh();
}

void CIDT_Gen2_PacketGenDlg::FillData()
{
    const std::vector<uint8_t> pattern =
        CIDT_Gen2_PacketGenDlgLogic::FillPattern(m_pattern->text().toStdString());
    m_pattern->setText(QString::fromStdString(CIDT_Gen2_PacketGenDlgLogic::PatternText(pattern)));
    m_logic.SetData(CIDT_Gen2_PacketGenDlgLogic::Fill(pattern, m_data->Bytes().size()));
    Refresh();
}

void CIDT_Gen2_PacketGenDlg::EditEntry()
{
    if (m_list->currentRow() < 0)
        return;
    m_logic.Edit(static_cast<size_t>(m_list->currentRow()));
    Refresh();
}

void CIDT_Gen2_PacketGenDlg::AddEntry()
{
    m_logic.Add();
    FillList(static_cast<int>(m_logic.Entries().size()) - 1);
}

void CIDT_Gen2_PacketGenDlg::MoveUp()
{
    const int row = m_list->currentRow();
    if (row < 0 || !m_logic.Move(static_cast<size_t>(row), true))
        return GetUserPrompt().Beep(MB_OK);
    FillList(row - 1);
}

void CIDT_Gen2_PacketGenDlg::MoveDown()
{
    const int row = m_list->currentRow();
    if (row < 0 || !m_logic.Move(static_cast<size_t>(row), false))
        return GetUserPrompt().Beep(MB_OK);
    FillList(row + 1);
}

void CIDT_Gen2_PacketGenDlg::DeleteEntry()
{
    const int row = m_list->currentRow();
    if (row >= 0)
        FillList(m_logic.Delete(static_cast<size_t>(row)));
}

void CIDT_Gen2_PacketGenDlg::UpdateEntry()
{
    m_logic.UpdateEdited();
    FillList(m_list->currentRow());
}

void CIDT_Gen2_PacketGenDlg::OpenFile()
{
    if (m_logic.Open())
        FillList(-1);
}

void CIDT_Gen2_PacketGenDlg::SaveFile()
{
    std::vector<size_t> selected;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        selected.push_back(static_cast<size_t>(index.row()));
    std::sort(selected.begin(), selected.end());
    m_logic.Save(selected);
}

void CIDT_Gen2_PacketGenDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter acts on the focused editor and never closes the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        if (m_raw->hasFocus())
            UpdateRaw();
        else if (m_data->hasFocus())
            UpdateData();
        else if (m_pattern->hasFocus())
            FillData();
        return;
    }
    QDialog::keyPressEvent(event);
}
