#pragma once

#include "DestIDAmbiguityLogic.h"

#include <QDialog>

class QListWidget;

// "Destination ID Ambiguity": which ID to use at each end of a route, a view over CDestIDAmbiguityLogic.
class CDestIDAmbiguity : public QDialog
{
public:
    CDestIDAmbiguity(CDestIDAmbiguityLogic& logic, QWidget* parent);
    QListWidget* List(bool source) const { return source ? m_source : m_target; }

private:
    QListWidget* MakeList(bool source);

    CDestIDAmbiguityLogic& m_logic;
    QListWidget* m_source;
    QListWidget* m_target;
};
