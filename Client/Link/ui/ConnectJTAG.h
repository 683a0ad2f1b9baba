#pragma once

#include <QWidget>

#include <functional>

class CConnectJTAGLogic;
class CJTAGDefineDevicesDlgLogic;
class QLabel;
class QPushButton;
class QTreeWidget;

// The JTAG page of the connection dialog: the devices of the pod's chain, or why there are none, and
// "Define Unsupported Devices", after which the pod is opened again with the new list.
class CConnectJTAG : public QWidget
{
    Q_OBJECT

public:
    // Runs the unsupported-devices dialog; true unless it ended with Cancel.
    using DefineRunner = std::function<bool(QWidget* parent, CJTAGDefineDevicesDlgLogic& logic)>;
    static DefineRunner SetDefineRunner(DefineRunner runner);

    CConnectJTAG(CConnectJTAGLogic& logic, QWidget* parent);

    QTreeWidget* Devices() const { return m_devices; }
    QLabel* Message() const { return m_message; }
    QPushButton* DefineButton() const { return m_define; }

private:
    void ShowRows();
    void DefineDevices();

    CConnectJTAGLogic& m_logic;
    QTreeWidget* m_devices;
    QLabel* m_message;
    QPushButton* m_define;
};
