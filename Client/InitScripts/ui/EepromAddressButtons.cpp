#include "EepromAddressButtons.h"

#include "EepromAddrDlgLogic.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

QGroupBox* MakeEepromAddressButtons(const QString& title, QButtonGroup* group, int index, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(box);
    for (int32_t i = 0; i < CEepromAddrDlgLogic::kAddresses; ++i)
    {
        auto* button =
            new QRadioButton(QStringLiteral("%1h").arg(CEepromAddrDlgLogic::kFirstAddress + i, 0, 16), box);
        group->addButton(button, i);
        grid->addWidget(button, i % 4, i / 4);
    }
    group->button(index)->setChecked(true);
    return box;
}
