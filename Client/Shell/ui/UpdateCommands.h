#pragma once

#include <QObject>

class CCommandTable;
class QWidget;

// The Updates menu of the main frame: Check for Updates and the reminder settings, and the check that
// runs once after start-up.
class CUpdateCommands : public QObject
{
    Q_OBJECT

public:
    explicit CUpdateCommands(QWidget* frame);
    void Declare(CCommandTable& table);
    void CheckForUpdates(bool manual);

private:
    void ShowSettings();
    QWidget* m_frame;
};
