#pragma once

#include "ScanBuffer.h"

#include <cstdint>

class CDiagnostics;

// The ways device families reach their 32-bit registers over JTAG.
enum class ProtocolFamily : uint8_t
{
    Irac113,
    Irac120,
    Irac110,
    Irac68,
    Serdes,
    Cps1,
    Cps1ByteAddress,
    Cps2,
    BypassOnly, // a device known only by its IR length
};

enum class AccessAnswer : uint8_t
{
    Ok,
    NotReady,
    Error,
};

// One access-protocol record: the family decides the select instruction and the data-register
// layouts; the IR length is the family's, or the user's for a bypass-only device.
struct AccessProtocol
{
    ProtocolFamily family = ProtocolFamily::BypassOnly;
    uint32_t irLength = 0;
};

AccessProtocol FamilyProtocol(ProtocolFamily family);
AccessProtocol BypassOnlyProtocol(uint32_t irLength);

bool HasRequest(const AccessProtocol& protocol);
bool HasInterRequest(const AccessProtocol& protocol);

// Appends the device's IR bits: its select instruction, or all ones (bypass).
void AppendInstruction(const AccessProtocol& protocol, CScanBuffer& scan, bool select);

// False when the offset or the value does not fit the family's fields.
bool FitsFields(const AccessProtocol& protocol, uint32_t offset, uint32_t value, bool write);

void AppendRequest(const AccessProtocol& protocol, CScanBuffer& scan, uint32_t offset, uint32_t value,
                   bool write);
void AppendInterRequest(const AccessProtocol& protocol, CScanBuffer& scan, uint32_t offset, uint32_t value,
                        bool write);

// Takes the device's response bits at the scan's cursor.
AccessAnswer TakeResponse(const AccessProtocol& protocol, CScanBuffer& scan, uint32_t& value,
                          const CDiagnostics& diagnostics);
