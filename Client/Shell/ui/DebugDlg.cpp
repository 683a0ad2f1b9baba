/*
 * Builds a dialog that sends single commands to the hardware layer and shows what came back. The
 * texts of each command live in m_commands, and the edit fields are a view of them: Store copies
 * fields into a command before it is sent, and Load copies a command back into its fields. The
 * read and write groups come from one builder, AccessGroup, which differs only by a flag. Refresh
 * rewrites all fields from m_commands, so it may run only after the whole dialog has been built.
 */
#include "DebugDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
QLineEdit* Edit(QWidget* parent, bool readOnly)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(readOnly);
    return edit;
}
} // namespace

CDebugDlg::CDebugDlg(CRioHal& hal, QWidget* parent) : QDialog(parent), m_commands(hal)
{
    setWindowTitle(QStringLiteral("HAL Debug"));
    auto* layout = new QVBoxLayout(this);

    auto* ports = new QGroupBox(QStringLiteral("GetNumLocalPorts"), this);
    auto* portsForm = new QFormLayout(ports);
    m_ports = Edit(ports, true);
    m_portsRetVal = Edit(ports, true);
    auto* sendPorts = new QPushButton(QStringLiteral("Send Command"), ports);
    connect(sendPorts, &QPushButton::clicked, this, &CDebugDlg::SendGetNumLocalPorts);
    portsForm->addRow(QStringLiteral("#Ports"), m_ports);
    portsForm->addRow(QStringLiteral("RetVal"), m_portsRetVal);
    portsForm->addRow(sendPorts);
    layout->addWidget(ports);

    auto* accesses = new QHBoxLayout;
    accesses->addWidget(AccessGroup(QStringLiteral("ConfigurationRead"), m_read, true));
    accesses->addWidget(AccessGroup(QStringLiteral("ConfigurationWrite"), m_write, false));
    layout->addLayout(accesses);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close carries the reject role, so the box emits rejected; tying it to accept makes the
    // button end the dialog as accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    layout->addWidget(buttons);
    // All fields exist by now, so the initial values of m_commands can be shown.
    Refresh();
}

// Builds one group and fills the given AccessEdits with its fields. The flag does two jobs: it
// locks the Data field, which a read fills in itself, and it tells the buttons which of the two
// commands they serve.
QWidget* CDebugDlg::AccessGroup(const QString& title, AccessEdits& edits, bool dataReadOnly)
{
    auto* group = new QGroupBox(title, this);
    auto* form = new QFormLayout(group);
    // The order must follow the declaration of AccessEdits: localPort, destId, hopCount, offset,
    // data, retVal. Swapping two entries would compile and put values into the wrong rows.
    edits = {Edit(group, false), Edit(group, false),        Edit(group, false),
             Edit(group, false), Edit(group, dataReadOnly), Edit(group, true)};
    form->addRow(QStringLiteral("LocalPort"), edits.localPort);
    form->addRow(QStringLiteral("DestID"), edits.destId);
    form->addRow(QStringLiteral("HopCount"), edits.hopCount);
    form->addRow(QStringLiteral("Offset"), edits.offset);
    form->addRow(QStringLiteral("Data"), edits.data);
    form->addRow(QStringLiteral("RetVal"), edits.retVal);
    auto* local = new QPushButton(QStringLiteral("Local"), group);
    auto* send = new QPushButton(QStringLiteral("Send Command"), group);
    const bool read = dataReadOnly;
    connect(local, &QPushButton::clicked, this,
            [this, read]
            {
                // SetLocal changes the stored command, not the fields, so Load has to follow to
                // show the result. Load rewrites the whole group, so text typed since the last
                // Store gives way to the stored text.
                CHalDebugCommands::SetLocal(read ? m_commands.read : m_commands.write);
                Load(read ? m_commands.read : m_commands.write, read ? m_read : m_write);
            });
    connect(send, &QPushButton::clicked, this, read ? &CDebugDlg::SendRead : &CDebugDlg::SendWrite);
    auto* row = new QHBoxLayout;
    row->addWidget(local);
    row->addStretch();
    row->addWidget(send);
    form->addRow(row);
    return group;
}

void CDebugDlg::SendGetNumLocalPorts()
{
    m_commands.SendGetNumLocalPorts();
    Refresh();
}

void CDebugDlg::SendRead()
{
    // The typed texts must reach the command before it is sent, since sending works on m_commands
    // and not on the fields.
    Store(m_read, m_commands.read);
    // When the call returns false, the fields are left as the user typed them.
    if (m_commands.SendConfigurationRead())
        Refresh();
}

void CDebugDlg::SendWrite()
{
    Store(m_write, m_commands.write);
    if (m_commands.SendConfigurationWrite())
        Refresh();
}

// Copies the texts as typed, with no parsing here. The return value is left out because it is a
// result and its field is read-only.
void CDebugDlg::Store(const AccessEdits& edits, CHalDebugCommands::Access& access)
{
    access.localPort = edits.localPort->text().toStdString();
    access.destId = edits.destId->text().toStdString();
    access.hopCount = edits.hopCount->text().toStdString();
    access.offset = edits.offset->text().toStdString();
    access.data = edits.data->text().toStdString();
}

// The reverse of Store, with the return value added as a decimal number.
void CDebugDlg::Load(const CHalDebugCommands::Access& access, const AccessEdits& edits)
{
    edits.localPort->setText(QString::fromStdString(access.localPort));
    edits.destId->setText(QString::fromStdString(access.destId));
    edits.hopCount->setText(QString::fromStdString(access.hopCount));
    edits.offset->setText(QString::fromStdString(access.offset));
    edits.data->setText(QString::fromStdString(access.data));
    edits.retVal->setText(QString::number(access.retVal));
}

// Reloads both groups whichever command was sent, so the fields match m_commands again after each
// refresh.
void CDebugDlg::Refresh()
{
    m_ports->setText(QString::number(m_commands.numPorts));
    m_portsRetVal->setText(QString::number(m_commands.numPortsRetVal));
    Load(m_commands.read, m_read);
    Load(m_commands.write, m_write);
}
