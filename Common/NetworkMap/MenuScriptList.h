#pragma once

#include "MenuScriptItem.h"
#include "PtrVector.h"

// An ordered list of owned script items; copies are deep.
class CMenuScriptList : public CPtrVector<CMenuScriptItem>
{
public:
    CMenuScriptList() = default;
    CMenuScriptList(const CMenuScriptList& other) : CPtrVector() { *this = other; }
    CMenuScriptList& operator=(const CMenuScriptList& other)
    {
        if (this != &other)
        {
            RemoveAll();
            for (const auto& item : other)
            {
                Add(std::make_unique<CMenuScriptItem>(*item));
            }
        }
        return *this;
    }
};
