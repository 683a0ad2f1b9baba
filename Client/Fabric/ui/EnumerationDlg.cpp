/*
 * Builds the discovery settings dialog and keeps its widgets and the logic object in step. Each
 * check box, radio button and edit line is registered under its control id, so that ToWidgets can
 * fill and enable them all from tables. Clicks are handled at once: the edits are copied to the
 * logic, the logic applies the click, and everything is shown again. Typing alone changes nothing
 * in the logic until the next click or OK, when FromEdits collects it.
 */
#include "EnumerationDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using Control = CEnumerationDlgLogic::Control;

CEnumerationDlg::CEnumerationDlg(CEnumerationDlgLogic& logic, QWidget* parent)
    : QDialog(parent), m_logic(logic)
{
    setWindowTitle(QStringLiteral("Standard Discovery"));
    setObjectName(QStringLiteral("EnumerationDlg"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GeneralGroup());
    layout->addWidget(EnumerationGroup());
    layout->addWidget(PostDiscoveryGroup());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CEnumerationDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CEnumerationDlg::reject);
    layout->addWidget(buttons);
    // The groups above must be built first, because ToWidgets dereferences a registered widget for
    // each id in its tables.
    m_logic.Start();
    ToWidgets();
}

QAbstractButton* CEnumerationDlg::AddCheck(Control id, const char* text)
{
    // The two transport choices become radio buttons and the rest check boxes. The cast gives the
    // conditional a common type, since neither button class converts to the other.
    QAbstractButton* button =
        id == Control::kLargeTransport || id == Control::kSmallTransport
            ? static_cast<QAbstractButton*>(new QRadioButton(QString::fromUtf8(text), this))
            : new QCheckBox(QString::fromUtf8(text), this);
    // Only user clicks arrive here; setChecked does not emit clicked, so ToWidgets cannot loop
    // back into Clicked.
    connect(button, &QAbstractButton::clicked, this, [this, id](bool checked) { Clicked(id, checked); });
    m_buttons[id] = button;
    return button;
}

QLineEdit* CEnumerationDlg::AddEdit(Control id)
{
    auto* edit = new QLineEdit(this);
    m_edits[id] = edit;
    return edit;
}

QWidget* CEnumerationDlg::GeneralGroup()
{
    auto* group = new QGroupBox(QStringLiteral("General Settings"), this);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(AddCheck(Control::kNoLocks, "Do not lock PEs"));
    layout->addWidget(new QLabel(QStringLiteral("Destination ID Scan Sequence:"), group));
    layout->addWidget(AddEdit(Control::kScanSeq));
    layout->addWidget(AddCheck(Control::kTryAllClockRates, "Try all clock rates if possible"));
    // The layouts reparent both radio buttons to the group box. Sharing that parent is what makes
    // them exclude each other.
    auto* transport = new QHBoxLayout;
    transport->addWidget(AddCheck(Control::kLargeTransport, "Large Transport"));
    transport->addWidget(AddCheck(Control::kSmallTransport, "Small Transport"));
    transport->addStretch();
    layout->addLayout(transport);
    layout->addWidget(AddCheck(Control::kScanExistingIDs, "Scan existing Destination IDs"));
    return group;
}

QWidget* CEnumerationDlg::EnumerationGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Enumeration Settings"), this);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(AddCheck(Control::kEnumerate, "Enumerate"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Host Destination ID:"), AddEdit(Control::kHostDestID));
    form->addRow(QStringLiteral("Starting Destination ID:"), AddEdit(Control::kStartingDestID));
    form->addRow(QStringLiteral("Destination ID Increment:"), AddEdit(Control::kDestIDIncrement));
    layout->addLayout(form);
    layout->addWidget(AddCheck(Control::kAssignVDIDs, "Assign Virtual Destination IDs"));
    return group;
}

QWidget* CEnumerationDlg::PostDiscoveryGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Post Discovery Options"), this);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(AddCheck(Control::kUploadRegisters, "Upload all Registers"));
    layout->addWidget(AddCheck(Control::kUploadRoutingTables, "Upload all Routing Tables"));
    // Qt reads a single ampersand as a shortcut marker, so it is doubled to show one.
    layout->addWidget(AddCheck(Control::kGenerateAndDownload, "Generate && Download Routing Tables"));
    return group;
}

// The edits must be saved first, because ToWidgets rewrites every field from the logic and would
// otherwise replace newly typed text with the older values.
void CEnumerationDlg::Clicked(Control id, bool checked)
{
    FromEdits();
    m_logic.OnCheck(id, checked);
    ToWidgets();
}

void CEnumerationDlg::FromEdits()
{
    m_logic.ScanSeq = m_edits[Control::kScanSeq]->text().toStdString();
    m_logic.HostText = m_edits[Control::kHostDestID]->text().toStdString();
    m_logic.StartText = m_edits[Control::kStartingDestID]->text().toStdString();
    m_logic.IncrementText = m_edits[Control::kDestIDIncrement]->text().toStdString();
}

// Both transport rows come from DestIDSize, so exactly one is true: 16 gives large, any other
// value small. Going from 16 to 8, Qt ignores the uncheck of the large button, as an exclusive
// group keeps its checked button, and checking the small one then clears it.
void CEnumerationDlg::ToWidgets()
{
    const std::pair<Control, bool> checks[] = {
        {Control::kNoLocks, m_logic.NoLocks},
        {Control::kTryAllClockRates, m_logic.TryAllClockRates},
        {Control::kLargeTransport, m_logic.DestIDSize == 16},
        {Control::kSmallTransport, m_logic.DestIDSize != 16},
        {Control::kScanExistingIDs, m_logic.ScanExistingIDs},
        {Control::kEnumerate, m_logic.Enumerate},
        {Control::kAssignVDIDs, m_logic.AssignVDIDs},
        {Control::kUploadRegisters, m_logic.UploadRegisters},
        {Control::kUploadRoutingTables, m_logic.UploadRoutingTables},
        {Control::kGenerateAndDownload, m_logic.GenerateAndDownload},
    };
    for (const auto& [id, checked] : checks)
    {
        m_buttons[id]->setChecked(checked);
        m_buttons[id]->setEnabled(m_logic.IsEnabled(id));
    }
    const std::pair<Control, const std::string*> edits[] = {
        {Control::kScanSeq, &m_logic.ScanSeq},
        {Control::kHostDestID, &m_logic.HostText},
        {Control::kStartingDestID, &m_logic.StartText},
        {Control::kDestIDIncrement, &m_logic.IncrementText},
    };
    for (const auto& [id, text] : edits)
    {
        m_edits[id]->setText(QString::fromStdString(*text));
        m_edits[id]->setEnabled(m_logic.IsEnabled(id));
    }
}

// Ok returns 0 for success or the id of the field it rejects, so a control that can fail must not
// have the value 0. On failure the dialog stays open with the typed text unchanged.
void CEnumerationDlg::accept()
{
    FromEdits();
    const Control failed = m_logic.Ok();
    if (failed == 0)
    {
        QDialog::accept();
        return;
    }
    // A rejected id must be one of the four registered through AddEdit, since the pointer is used
    // without a check.
    QLineEdit* edit = m_edits[failed];
    edit->setFocus();
    // The scan sequence gets the cursor at its end with nothing selected, so typing adds to it.
    // The other fields are selected whole, so typing replaces the value.
    if (failed == Control::kScanSeq)
        edit->end(false);
    else
        edit->selectAll();
}
