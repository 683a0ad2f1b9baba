#pragma once

#include "TargetRow.h"

#include <array>
#include <string>

using Columns = std::array<std::string, TARGET_COLUMN_COUNT>;

// The texts a row of the target list shows, column by column.
inline Columns ColumnsOf(const TargetRow& row)
{
    Columns columns;
    for (int c = 0; c < TARGET_COLUMN_COUNT; ++c)
        columns[static_cast<size_t>(c)] = row.ColumnText(c);
    return columns;
}
