#pragma once

#include "PtrVector.h"

// An owning vector with a built-in cursor as well. Only one walk per list may use the cursor at a time;
// nested walks use positions.
template <typename T>
class CPtrCollection : public CPtrVector<T>
{
public:
    using CPtrVector<T>::GetFirst;
    using CPtrVector<T>::GetNext;

    T* GetFirst() { return CPtrVector<T>::GetFirst(m_cursor); }
    T* GetNext() { return CPtrVector<T>::GetNext(m_cursor); }

private:
    int m_cursor = 0;
};
