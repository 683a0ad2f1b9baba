/*
 * Turns a register access into the bits shifted through a device, and the bits shifted out back
 * into a value. The protocol family selects the instruction, the field layout and the way an
 * answer is judged. FamilyProtocol or BypassOnlyProtocol supplies the family with its instruction
 * length; AppendInstruction and AppendRequest then build the scans, AppendInterRequest adds the
 * second one where HasInterRequest says so, and TakeResponse reads the result. FitsFields belongs
 * before AppendRequest, which does not check the ranges itself. No state is kept here: everything
 * goes through the scan buffer passed in.
 */
#include "AccessProtocol.h"

#include "Diagnostics.h"

#include <cinttypes>

namespace
{

// The IRAC request register: leading test fields, then ready, error, data, r/w and address.
struct IracLayout
{
    uint32_t memBistL;
    uint32_t memBistU;
    uint32_t internalTests;
    // Must equal the three test fields plus 56 bits (ready, error, 32 data, r/w, 21 address): 32 +
    // 18 + 7 + 56 = 113.
    uint32_t width;
};

constexpr uint32_t IRAC_ADDRESS_BITS = 21;
constexpr uint32_t CPS_ADDRESS_BITS = 22;
constexpr uint32_t SERDES_FIELD_BITS = 16;
constexpr uint32_t CPS2_WIDTH = 58;
constexpr uint32_t CPS_READ_DELAY_BITS = 16;
constexpr uint32_t SERDES_SELECT = 0x31;
constexpr uint32_t CPS_SELECT = 0xA;

bool IsIrac(ProtocolFamily family)
{
    return family == ProtocolFamily::Irac113 || family == ProtocolFamily::Irac120 ||
           family == ProtocolFamily::Irac110 || family == ProtocolFamily::Irac68;
}

bool IsCps1(ProtocolFamily family)
{
    return family == ProtocolFamily::Cps1 || family == ProtocolFamily::Cps1ByteAddress;
}

// The default stands for Irac68, but it would also answer for a family that is not IRAC, so
// callers test IsIrac first.
IracLayout IracOf(ProtocolFamily family)
{
    switch (family)
    {
    case ProtocolFamily::Irac113:
        return {32, 18, 7, 113};
    case ProtocolFamily::Irac120:
        return {32, 25, 7, 120};
    case ProtocolFamily::Irac110:
        return {32, 22, 0, 110};
    default:
        return {0, 0, 12, 68};
    }
}

// bits must stay below 64, the width of the shifted value. With 21 bits, 1FFFFFh fits and 200000h
// does not.
bool Fits(uint64_t value, uint32_t bits)
{
    return value < (uint64_t{1} << bits);
}

// These families address 32-bit words, so 1004h becomes 401h and the low two bits are lost;
// Cps1ByteAddress sends the byte offset as it is.
uint32_t CpsAddress(ProtocolFamily family, uint32_t offset)
{
    return family == ProtocolFamily::Cps1ByteAddress ? offset : offset / 4;
}

AccessAnswer AnswerOf(uint64_t ready, uint64_t error)
{
    // An error outranks the ready bit: not ready with an error is reported as Error.
    if (error != 0)
        return AccessAnswer::Error;
    return ready == 1 ? AccessAnswer::Ok : AccessAnswer::NotReady;
}

AccessAnswer TakeIrac(const AccessProtocol& protocol, CScanBuffer& scan, uint32_t& value,
                      const CDiagnostics& diagnostics)
{
    const uint64_t ready = scan.Take(1);
    const uint64_t error = scan.Take(1);
    // Stored whatever the status bits say, so the value means something only when the answer is
    // Ok.
    value = static_cast<uint32_t>(scan.Take(32));
    // Ready, error and data were 34 bits; skipping the rest consumes the whole register, 113 - 34
    // = 79 bits for Irac113.
    scan.Skip(IracOf(protocol.family).width - 34);
    if (protocol.family == ProtocolFamily::Irac68 && (ready != 1 || error != 0))
        diagnostics.Print(0, "stat: %x error: %x\n", static_cast<unsigned>(ready),
                          static_cast<unsigned>(error));
    return AnswerOf(ready, error);
}

AccessAnswer TakeCps2(CScanBuffer& scan, uint32_t& value, const CDiagnostics& diagnostics)
{
    const uint64_t ready = scan.Take(1);
    const uint64_t error = scan.Take(1);
    value = static_cast<uint32_t>(scan.Take(32));
    scan.Skip(CPS2_WIDTH - 34);
    // The two checks are independent: ready 0 with error 1 prints both lines, while the answer is
    // Error alone.
    if (ready == 0)
        diagnostics.Print(1, "%s: Response not ready: %" PRId64 "\n", "cps2Response",
                          static_cast<int64_t>(ready));
    if (error == 1)
        diagnostics.Print(1, "%s: Error flag set: %" PRId64 "\n", "cps2Response",
                          static_cast<int64_t>(error));
    return AnswerOf(ready, error);
}

} // namespace

AccessProtocol FamilyProtocol(ProtocolFamily family)
{
    switch (family)
    {
    case ProtocolFamily::Irac113:
        return {family, 55};
    case ProtocolFamily::Irac120:
        return {family, 61};
    case ProtocolFamily::Irac110:
        return {family, 123};
    case ProtocolFamily::Irac68:
        return {family, 62};
    case ProtocolFamily::Serdes:
        return {family, 8};
    case ProtocolFamily::Cps1:
    case ProtocolFamily::Cps1ByteAddress:
    case ProtocolFamily::Cps2:
        return {family, 4};
    case ProtocolFamily::BypassOnly:
        break;
    }
    // A bypass-only device has no length of its own here; BypassOnlyProtocol takes it from the
    // caller.
    return {family, 0};
}

AccessProtocol BypassOnlyProtocol(uint32_t irLength)
{
    return {ProtocolFamily::BypassOnly, irLength};
}

bool HasRequest(const AccessProtocol& protocol)
{
    return protocol.family != ProtocolFamily::BypassOnly;
}

// A Cps1 read makes room for its data within the request itself, so it needs no scan in between.
bool HasInterRequest(const AccessProtocol& protocol)
{
    return HasRequest(protocol) && !IsCps1(protocol.family);
}

void AppendInstruction(const AccessProtocol& protocol, CScanBuffer& scan, bool select)
{
    // All ones is the standard JTAG BYPASS instruction, used for devices that are not addressed or
    // cannot be.
    if (!select || !HasRequest(protocol))
        scan.AppendOnes(protocol.irLength);
    else if (IsIrac(protocol.family))
    {
        // A single zero in second place distinguishes this from BYPASS; for Irac113 that is 1 + 1
        // + 53 = 55 bits.
        scan.AppendOnes(1);
        scan.AppendZeros(1);
        scan.AppendOnes(protocol.irLength - 2);
    }
    else
        scan.Append(protocol.family == ProtocolFamily::Serdes ? SERDES_SELECT : CPS_SELECT,
                    protocol.irLength);
}

bool FitsFields(const AccessProtocol& protocol, uint32_t offset, uint32_t value, bool write)
{
    const ProtocolFamily family = protocol.family;
    if (IsIrac(family))
        return Fits(offset, IRAC_ADDRESS_BITS);
    // The value matters only for a write, since a read request never sends it. The other families
    // have a 32-bit data field, which any value fits.
    if (family == ProtocolFamily::Serdes)
        return Fits(offset, SERDES_FIELD_BITS) && (!write || Fits(value, SERDES_FIELD_BITS));
    if (IsCps1(family) || family == ProtocolFamily::Cps2)
        return Fits(CpsAddress(family, offset), CPS_ADDRESS_BITS);
    return false;
}

void AppendRequest(const AccessProtocol& protocol, CScanBuffer& scan, uint32_t offset, uint32_t value,
                   bool write)
{
    const ProtocolFamily family = protocol.family;
    if (IsIrac(family))
    {
        const IracLayout layout = IracOf(family);
        scan.AppendZeros(layout.memBistL + layout.memBistU + layout.internalTests + 2); // tests, ready, error
        scan.Append(value, 32);
        scan.Append(write ? 1 : 0, 1);
        scan.Append(offset, IRAC_ADDRESS_BITS);
    }
    else if (family == ProtocolFamily::Serdes)
    {
        scan.Append(offset, SERDES_FIELD_BITS);
        // The two bits after the 16-bit field name the step: 0 or 3 here with the address, then 1
        // or 2 in AppendInterRequest.
        scan.Append(write ? 0 : 3, 2);
    }
    else if (IsCps1(family))
    {
        scan.Append(write ? 0 : 1, 1);
        scan.Append(CpsAddress(family, offset), CPS_ADDRESS_BITS);
        // Only a read has these 16 delay bits, so a read is 1 + 22 + 16 + 32 = 71 bits long and a
        // write 55.
        if (!write)
            scan.AppendZeros(CPS_READ_DELAY_BITS);
        scan.Append(write ? value : 0, 32);
    }
    else if (family == ProtocolFamily::Cps2)
    {
        scan.AppendZeros(2); // ready, error
        scan.Append(write ? value : 0, 32);
        // The upper bit is set for both directions and the lower one marks a write, so the
        // all-zero scan of AppendInterRequest asks for nothing.
        scan.Append(write ? 3 : 2, 2);
        scan.Append(CpsAddress(family, offset), CPS_ADDRESS_BITS);
    }
}

void AppendInterRequest(const AccessProtocol& protocol, CScanBuffer& scan, uint32_t offset, uint32_t value,
                        bool write)
{
    const ProtocolFamily family = protocol.family;
    // Zeros of the full register width, so that this scan is as long as the request.
    if (IsIrac(family))
        scan.AppendZeros(IracOf(family).width);
    else if (family == ProtocolFamily::Serdes)
    {
        // A write sends its data in this second step; a read repeats the offset.
        scan.Append(write ? value : offset, SERDES_FIELD_BITS);
        scan.Append(write ? 1 : 2, 2);
    }
    else if (family == ProtocolFamily::Cps2)
        scan.AppendZeros(CPS2_WIDTH); // no operation
}

AccessAnswer TakeResponse(const AccessProtocol& protocol, CScanBuffer& scan, uint32_t& value,
                          const CDiagnostics& diagnostics)
{
    const ProtocolFamily family = protocol.family;
    if (IsIrac(family))
        return TakeIrac(protocol, scan, value, diagnostics);
    if (family == ProtocolFamily::Cps2)
        return TakeCps2(scan, value, diagnostics);
    if (family == ProtocolFamily::Serdes)
    {
        // This family has no ready or error bit, so the answer is Ok whatever was read.
        value = static_cast<uint32_t>(scan.Take(SERDES_FIELD_BITS));
        scan.Skip(2);
    }
    else if (IsCps1(family))
    {
        // Passes over the 39 bits of direction, address and delay of a read request to reach the
        // data.
        scan.Skip(1 + CPS_ADDRESS_BITS + CPS_READ_DELAY_BITS);
        value = static_cast<uint32_t>(scan.Take(32));
    }
    // For a bypass-only device nothing has been taken from the scan and value is unchanged.
    return AccessAnswer::Ok;
}
