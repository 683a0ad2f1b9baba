/*
 * An owning list of watch items whose Add hides the inherited one to return the new item's index.
 */
#pragma once

#include "PtrCollection.h"
#include "WatchItem.h"

class CWatchList : public CPtrCollection<CWatchItem>
{
public:
    int Add(std::unique_ptr<CWatchItem> item)
    {
        Append(std::move(item));
        return GetCount() - 1;
    }
    CWatchItem* GetAt(int n) const { return ElementAt(n); }
};
