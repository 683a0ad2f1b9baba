#pragma once

#include "OpenRegisterEntry.h"
#include "PEAddress.h"

#include <cstdint>
#include <string>

class CRioHal;

// Reads and writes one register of a PE as the register tools do: maintenance space by maintenance
// transactions (local port 0, priority 2), IO space by host memory or NREAD/NWRITE. Failures are shown
// to the user with the tools' messages.
class CRegisterAccess
{
public:
    // The action phrases of the failure messages.
    static constexpr const char* kUploading = "attempting to upload a register";
    static constexpr const char* kWriting = "attempting to write data to a register";
    static constexpr const char* kReadingBack = "attempting to read back the contents of a register";

    explicit CRegisterAccess(CRioHal& hal) : m_hal(hal) {}

    bool Read(const OpenRegisterEntry& entry, const PEAddress& address, uint32_t& value,
              const char* action = kUploading);
    bool Write(const OpenRegisterEntry& entry, const PEAddress& address, uint32_t value);
    // The message for a failed read: the -305 forms carry the routing hint and the probe's error report.
    std::string ReadFailureText(int32_t status, const char* action) const;

private:
    int32_t ReadIndirect(const OpenRegisterEntry& entry, const PEAddress& address, uint32_t& value);
    int32_t ReadIO(const OpenRegisterEntry& entry, const PEAddress& address, uint32_t& value);
    int32_t WriteIO(const OpenRegisterEntry& entry, const PEAddress& address, uint32_t value);

    CRioHal& m_hal;
};
