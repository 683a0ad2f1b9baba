#include "VavozSRIOPortStatusGrid.h"

#include "VavozSRIOPortStatusLogic.h"

#include <QHeaderView>

using Logic = CVavozSRIOPortStatusLogic;

CVavozSRIOPortStatusGrid::CVavozSRIOPortStatusGrid(CVavozSRIOPortStatusLogic& logic, QWidget* parent)
    : CGridCtrl(parent), m_logic(logic)
{
    setObjectName("portStatusGrid");
    connect(this, &CGridCtrl::DropChosen, this,
            [this](int, int column, int index)
            {
                m_logic.Choose(column, index);
                Show();
            });
    connect(this, &CGridCtrl::TextEntered, this,
            [this](int row, int column, const QString& text)
            {
                m_logic.EditLane(row, column, text.toStdString());
                Show();
            });
    Fill();
}

void CVavozSRIOPortStatusGrid::Fill()
{
    std::vector<Column> columns;
    for (int c = 0; c < Logic::kColumns; ++c)
        columns.push_back({QString::fromUtf8(Logic::kHeadings[static_cast<size_t>(c)]),
                           Logic::kWidths[static_cast<size_t>(c)]});
    SetLayout(Logic::kLanes, columns);
    for (int c = 0; c < Logic::kPortColumns; ++c)
        JoinRows(c, 0, Logic::kLanes);
    for (int c = 0; c < Logic::kColumns; ++c)
    {
        int count = 0;
        if (const char* const* choices = Logic::Choices(c, count))
        {
            QStringList list;
            for (int i = 0; i < count; ++i)
                list << QString::fromUtf8(choices[i]);
            SetDropList(c, list);
        }
        if (Logic::IsTextColumn(c))
            SetDigitEntry(c);
    }
    // Two heading rows of 25 units: room for the three-line headings.
    horizontalHeader()->setMinimumHeight(3 * fontMetrics().height() + 8);
    Show();
    FitToContents();
}

void CVavozSRIOPortStatusGrid::Show()
{
    for (int lane = 0; lane < Logic::kLanes; ++lane)
        for (int c = 0; c < Logic::kColumns; ++c)
        {
            if (c < Logic::kPortColumns && lane > 0)
                continue;
            const Logic::Cell& cell = m_logic.At(lane, c);
            SetCell(lane, c, QString::fromStdString(cell.text), cell.colour);
        }
}
