/*
 * Declares a dialog that pairs two sets of edit fields with the command records held in
 * m_commands. A send stores the fields into their record, runs the command and loads the records
 * back into the fields. The records hold the state; the widgets only show and edit it.
 */
#pragma once

#include "HalDebugCommands.h"

#include <QDialog>

class QLineEdit;

// The HAL Debug dialog: single commands sent to the target, with their raw results.
class CDebugDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CDebugDlg(CRioHal& hal, QWidget* parent = nullptr);

    // One group's fields. The pointers do not own the widgets, which belong to their Qt parent and
    // go with the dialog.
    struct AccessEdits
    {
        QLineEdit* localPort;
        QLineEdit* destId;
        QLineEdit* hopCount;
        QLineEdit* offset;
        QLineEdit* data;
        QLineEdit* retVal;
    };
    const AccessEdits& ReadEdits() const { return m_read; }
    const AccessEdits& WriteEdits() const { return m_write; }
    void SendGetNumLocalPorts();
    void SendRead();
    void SendWrite();

private:
    QWidget* AccessGroup(const QString& title, AccessEdits& edits, bool dataReadOnly);
    static void Store(const AccessEdits& edits, CHalDebugCommands::Access& access);
    static void Load(const CHalDebugCommands::Access& access, const AccessEdits& edits);
    void Refresh();

    CHalDebugCommands m_commands;
    QLineEdit* m_ports = nullptr;
    QLineEdit* m_portsRetVal = nullptr;
    // Null until the constructor has run AccessGroup for each set.
    AccessEdits m_read{};
    AccessEdits m_write{};
};
