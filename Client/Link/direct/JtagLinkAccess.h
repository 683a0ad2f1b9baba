#pragma once

#include <cstdint>

// What the connection object and the target-access object need of the JTAG access object: the
// adapter is opened by the connection dialog; a link reads and writes one entry of its device table
// and closes the adapter on shutdown.
class CJtagLinkAccess
{
public:
    virtual ~CJtagLinkAccess() = default;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual int32_t DeviceCount() const = 0;
    // False for an index past the count or a failed access.
    virtual bool Read(int32_t index, uint32_t offset, uint32_t& value) = 0;
    virtual bool Write(int32_t index, uint32_t offset, uint32_t value) = 0;
};

// The JTAG access object in force: the one installed (not owned), else the program's CJtagAccess.
CJtagLinkAccess* GetJtagLinkAccess();
CJtagLinkAccess* SetJtagLinkAccess(CJtagLinkAccess* access);
