#pragma once

#include "PtrVector.h"
#include "SelectedItem.h"

class CSelectionList : public CPtrVector<CSelectedItem>
{
public:
    // Removes every entry whose type has a bit of mask, walking from the end.
    void RemoveTypes(uint16_t mask)
    {
        for (int i = GetCount() - 1; i >= 0; --i)
        {
            if (ElementAt(i)->DrawType & mask)
            {
                RemoveAt(i);
            }
        }
    }
};
