#pragma once

#include "EventScriptItem.h"
#include "PtrVector.h"

// An ordered list of owned script items; copies are deep.
class CEventScriptList : public CPtrVector<CEventScriptItem>
{
public:
    CEventScriptList() = default;
    CEventScriptList(const CEventScriptList& other) : CPtrVector() { *this = other; }
    CEventScriptList& operator=(const CEventScriptList& other)
    {
        if (this != &other)
        {
            RemoveAll();
            for (const auto& item : other)
            {
                Add(std::make_unique<CEventScriptItem>(*item));
            }
        }
        return *this;
    }
};
