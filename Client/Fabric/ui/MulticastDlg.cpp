/*
 * Edits which destination IDs and ports belong to each multicast mask of a PE. User actions change
 * m_logic, and ShowMask or ShowIDs then refills the lists from it, so the logic and not the
 * widgets holds the current state. Port selection travels both ways: PortsChanged writes clicks to
 * the logic, and m_loading stops it while ShowMask is selecting rows itself. OK ends in
 * m_logic.Ok(), while the download is a menu command that leaves the dialog open.
 */
#include "MulticastDlg.h"

#include "CommandTable.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

// The menu keeps a reference to connected, so the caller's variable must outlive the dialog; a
// temporary would leave it dangling.
CMulticastDlg::CMulticastDlg(CRioHal& hal, CNetworkModel& model, CPEPrimitive& pe, const bool& connected,
                             QWidget* parent)
    : QDialog(parent), m_logic(hal, model, pe, connected), m_masks(new QComboBox), m_ids(new QListWidget),
      m_edit(new QLineEdit), m_add(new QPushButton(tr("A&dd"))), m_remove(new QPushButton(tr("&Remove"))),
      m_ports(new QListWidget)
{
    setWindowTitle(QString::fromStdString(m_logic.Title()));
    for (const std::string& name : m_logic.MaskNames())
        m_masks->addItem(QString::fromStdString(name));
    m_ports->setSelectionMode(QAbstractItemView::MultiSelection);
    // Rows are added in the order of Ports(), and the row number later serves as the index for
    // SelectedPorts and SelectPort. Sorting or filtering this list would break that match.
    for (const CMulticastDlgLogic::PortLine& line : m_logic.Ports())
        m_ports->addItem(QString::fromStdString(line.Text).replace('\t', QStringLiteral("    ")));

    QGroupBox* ids = MakeIDGroup();
    QGroupBox* ports = MakePortGroup();
    auto* top = new QFormLayout;
    top->addRow(tr("Multicast Mask:"), m_masks);
    auto* groups = new QHBoxLayout;
    groups->addWidget(ids);
    groups->addWidget(ports);
    auto* okCancel = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(groups);
    layout->addWidget(okCancel);
    BuildMenu(connected);

    // Connected after the combo box is filled, because adding the first item already moves the
    // current index from -1 to 0 and would call ChooseMask. The first display comes from the
    // ShowMask call at the end.
    connect(m_masks, &QComboBox::currentIndexChanged, this,
            [this](int mask)
            {
                m_logic.ChooseMask(mask);
                ShowMask();
            });
    connect(okCancel, &QDialogButtonBox::accepted, this, &CMulticastDlg::accept);
    connect(okCancel, &QDialogButtonBox::rejected, this, &CMulticastDlg::reject);
    ShowMask();
}

// The mask's destination IDs with the edit that adds one, Remove and Clear List.
QGroupBox* CMulticastDlg::MakeIDGroup()
{
    auto* clear = new QPushButton(tr("&Clear List"));
    auto* ids = new QGroupBox(tr("Associated Destination IDs"));
    auto* idLayout = new QVBoxLayout(ids);
    idLayout->addWidget(m_ids);
    auto* editRow = new QHBoxLayout;
    editRow->addWidget(m_edit);
    editRow->addWidget(m_add);
    idLayout->addLayout(editRow);
    auto* idButtons = new QHBoxLayout;
    idButtons->addWidget(m_remove);
    idButtons->addWidget(clear);
    idLayout->addLayout(idButtons);

    // Both signals below fire only on a change, so the state for an empty edit and no selection is
    // set by hand.
    m_add->setEnabled(false);
    m_remove->setEnabled(false);
    connect(m_edit, &QLineEdit::textChanged, this,
            [this](const QString& text)
            { m_add->setEnabled(CMulticastDlgLogic::CanAdd(text.toStdString())); });
    connect(m_add, &QPushButton::clicked, this, &CMulticastDlg::AddID);
    connect(m_ids, &QListWidget::itemSelectionChanged, this,
            [this] { m_remove->setEnabled(!m_ids->selectedItems().isEmpty()); });
    connect(m_remove, &QPushButton::clicked, this,
            [this]
            {
                // The row is passed as the index of the ID, which relies on ShowIDs listing the
                // texts in the logic's order.
                m_logic.Remove(m_ids->currentRow());
                ShowIDs();
            });
    connect(clear, &QPushButton::clicked, this,
            [this]
            {
                m_logic.ClearIDs();
                ShowIDs();
            });
    return ids;
}

// The mask's ports with the buttons that select all, none or the connected ones.
QGroupBox* CMulticastDlg::MakePortGroup()
{
    auto* ports = new QGroupBox(tr("Assigned Ports"));
    auto* portLayout = new QVBoxLayout(ports);
    portLayout->addWidget(m_ports);
    auto* portButtons = new QHBoxLayout;
    // Takes the logic's member function as a parameter, so the three buttons share one slot that
    // applies it and redraws. The inner lambda copies select because it runs long after this
    // function has returned.
    const auto portButton = [this, portButtons](const QString& text, void (CMulticastDlgLogic::*select)())
    {
        auto* button = new QPushButton(text);
        portButtons->addWidget(button);
        connect(button, &QPushButton::clicked, this,
                [this, select]
                {
                    (m_logic.*select)();
                    ShowMask();
                });
    };
    portButton(tr("&All"), &CMulticastDlgLogic::SelectAll);
    portButton(tr("&None"), &CMulticastDlgLogic::SelectNone);
    portButton(tr("&All Connected"), &CMulticastDlgLogic::SelectConnected);
    portLayout->addLayout(portButtons);
    connect(m_ports, &QListWidget::itemSelectionChanged, this, &CMulticastDlg::PortsChanged);
    return ports;
}

// Defined here, where CCommandTable is a complete type, as the unique_ptr member needs that to
// delete it.
CMulticastDlg::~CMulticastDlg() = default;

std::vector<CommandDef> CMulticastDlg::CommandList(const bool& connected)
{
    // The checks of Hex and Decimal are opposites, so exactly one of them is ticked whatever the
    // base is.
    return {
        {.id = kHex,
         .text = tr("&Hex"),
         .checked = [this] { return m_logic.Base() != 10; },
         .handler = [this] { ShowBase(16); }},
        {.id = kDecimal,
         .text = tr("&Decimal"),
         .checked = [this] { return m_logic.Base() == 10; },
         .handler = [this] { ShowBase(10); }},
        {.id = kDownload,
         .text = tr("&Download Multicast Info To Target"),
         .enabled = [&connected] { return connected; },
         .handler = [this] { m_logic.Download(); }},
    };
}

void CMulticastDlg::BuildMenu(const bool& connected)
{
    m_commands = std::make_unique<CCommandTable>(this);
    m_commands->AddAll(CommandList(connected));
    using M = MenuEntry;
    auto* bar = new QMenuBar(this);
    m_commands->BuildMenuBar(bar, {M::SubMenu("&View", {M::Command(kHex), M::Command(kDecimal)}),
                                   M::SubMenu("&Synchronize", {M::Command(kDownload)})});
    // Uses the layout the constructor has set; called before that, layout() would be null.
    layout()->setMenuBar(bar);
}

void CMulticastDlg::ShowBase(int base)
{
    m_logic.SetBase(base);
    // Only the ID texts are refilled, so the port selection stays as it is.
    ShowIDs();
}

void CMulticastDlg::ShowIDs()
{
    m_ids->clear();
    for (const std::string& text : m_logic.IDTexts())
        m_ids->addItem(QString::fromStdString(text));
    // The refilled list has no selection, so Remove is switched off here without relying on the
    // selection signal.
    m_remove->setEnabled(false);
}

void CMulticastDlg::ShowMask()
{
    ShowIDs();
    // Each setSelected can fire itemSelectionChanged while the list is half updated. If rows 1 and
    // 2 are still selected from the old mask and the new one has ports 0 and 2, selecting row 0
    // would make PortsChanged write port 1 into the new mask.
    m_loading = true;
    const std::vector<bool>& selected = m_logic.SelectedPorts();
    // A row beyond the end of the vector counts as not selected.
    for (int p = 0; p < m_ports->count(); ++p)
        m_ports->item(p)->setSelected(size_t(p) < selected.size() && selected[size_t(p)]);
    m_loading = false;
}

void CMulticastDlg::PortsChanged()
{
    if (m_loading)
        return;
    // The signal doesn't say which row changed, so all are compared and just the differences
    // written. With only port 0 in the mask, a click on row 2 leads to the single call
    // SelectPort(2, true).
    for (int p = 0; p < m_ports->count(); ++p)
        if (m_ports->item(p)->isSelected() != m_logic.SelectedPorts()[size_t(p)])
            m_logic.SelectPort(p, m_ports->item(p)->isSelected());
}

void CMulticastDlg::AddID()
{
    // Text that the logic refuses stays in the edit to be corrected; the focus returns there
    // either way.
    if (m_logic.Add(m_edit->text().toStdString()))
    {
        m_edit->clear();
        ShowIDs();
    }
    m_edit->setFocus();
}

void CMulticastDlg::accept()
{
    // Cancel goes to reject and so skips this call.
    m_logic.Ok();
    QDialog::accept();
}

void RunMulticastDlg(QWidget* parent, CRioHal& hal, CNetworkModel& model, CPEPrimitive& pe,
                     const bool& connected)
{
    CMulticastDlg dlg(hal, model, pe, connected, parent);
    dlg.exec();
}
