/*
 * An owned list of selected items whose copies duplicate each item, and which can drop entries by
 * type.
 */
#pragma once

#include "PtrVector.h"
#include "SelectedItem.h"

class CSelectionList : public CPtrVector<CSelectedItem>
{
public:
    CSelectionList() = default;
    CSelectionList(const CSelectionList& other) : CPtrVector() { *this = other; }
    CSelectionList& operator=(const CSelectionList& other)
    {
        // Without this check RemoveAll would empty the source as well.
        if (this != &other)
        {
            RemoveAll();
            for (const auto& item : other)
            {
                Add(std::make_unique<CSelectedItem>(*item));
            }
        }
        return *this;
    }
    // Removes every entry whose type has a bit of mask, walking from the end.
    void RemoveTypes(uint16_t mask)
    {
        // Going backwards, a removal shifts only entries already checked, so none is skipped.
        for (int i = GetCount() - 1; i >= 0; --i)
        {
            if (ElementAt(i)->DrawType & mask)
            {
                RemoveAt(i);
            }
        }
    }
};
