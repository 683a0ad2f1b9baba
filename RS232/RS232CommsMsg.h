#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A message that crosses the serial library: the library keeps clones in its queue and writes the
// bytes a message hands out; what the bytes mean is the client's business.
class CRS232CommsMsg
{
public:
    virtual ~CRS232CommsMsg() = default;

    // A copy holding its own bytes, read from the start; the caller owns it.
    virtual std::unique_ptr<CRS232CommsMsg> Clone() const = 0;
    // A copy of all bytes; a reader of this message starts again from the first byte.
    virtual std::vector<uint8_t> GetData() = 0;
};
