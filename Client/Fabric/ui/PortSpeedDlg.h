#pragma once

#include "PortSpeedDlgLogic.h"

#include <QDialog>

class CRioHal;
class QButtonGroup;
class QCheckBox;

// "Set Port Speed": a view over CPortSpeedDlgLogic, whose SetTarget the opener has run.
class CPortSpeedDlg : public QDialog
{
    Q_OBJECT
public:
    CPortSpeedDlg(CPortSpeedDlgLogic& logic, QWidget* parent);

    QButtonGroup* Speeds() const { return m_speeds; }
    QCheckBox* AlsoPartner() const { return m_partner; }

protected:
    void accept() override;

private:
    CPortSpeedDlgLogic& m_logic;
    QButtonGroup* m_speeds;
    QCheckBox* m_partner;
};

// Prepares the logic for the port and, when it can be reached, runs the dialog modally.
void RunPortSpeedDlg(QWidget* parent, CRioHal& hal, CNetworkModel& model, int32_t node, int32_t port,
                     int32_t partnerNode, int32_t partnerPort, const bool& connected);
