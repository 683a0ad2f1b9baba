#pragma once

#include <cstdint>

// Whether count bytes from offset lie inside a buffer of size bytes, in 64 bits so that no offset and
// count the user can type wrap round to a small sum.
class CBridgeRange
{
public:
    static constexpr bool Fits(uint64_t offset, uint64_t count, uint64_t size)
    {
        return count <= size && offset <= size - count;
    }
};
