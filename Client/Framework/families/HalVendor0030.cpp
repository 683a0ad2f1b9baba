// Vendor 0030h endpoints (devices 0000h and 0096h): secondary destination IDs and accept-all live in
// their memory space, reached by NREAD/NWRITE, or through probe memory when the device is the local one.
#include "FamilyCommon.h"
#include "FrameworkPlatform.h"
#include "HalDispatchCommon.h"
#include "HalFamilies.h"
#include "HalRegistry.h"

using namespace hal_detail;

namespace
{
constexpr uint16_t kVendor = 0x0030;
constexpr uint16_t kDevice0000 = 0x0000;
constexpr uint16_t kDevice0096 = 0x0096;
constexpr uint32_t kBaseIDCopy = 0x02D00080;
// The secondary IDs follow the base ID copy, one word each: index 2 is at 02D0008Ch.
constexpr uint32_t kSecondaryIDBase = 0x02D00084;
constexpr uint32_t kAcceptAllWord = 0x02D00020;
constexpr uint32_t kAcceptAllBit = 1u << 27;
constexpr uint32_t kNwrite = 1;
constexpr uint32_t kNread = 0;

// This count is also the index limit for GetSecondary0030 and SetSecondary0030: device 0096h takes
// 0 to 2, device 0000h only 0, and any other device none.
uint16_t NumSecondaryIDs(uint16_t wDeviceID)
{
    return wDeviceID == kDevice0000 ? 1 : wDeviceID == kDevice0096 ? 3 : 0;
}

// One big-endian word of the device's memory space, by NREAD.
int32_t NreadWord(uint8_t ucLocalPort, uint32_t ulDestID, uint32_t ulAddress, uint32_t* pulValue)
{
    // The bytes are joined by shifts, so the result does not depend on the host's byte order: 12h
    // 34h 56h 78h gives 12345678h. A failed read leaves the output alone.
    uint8_t bytes[4] = {};
    const int32_t lStatus =
        DataRead(ucLocalPort, ulDestID, 0, ulAddress, kNread, GetTransactionPriority(), bytes, 4);
    if (lStatus == 0)
        *pulValue =
            (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
    return lStatus;
}

// The same word; for the local device through probe memory.
int32_t ReadWord(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulAddress,
                 uint32_t* pulValue)
{
    // Both the destination and the hop count must match; FFFFFFFFh with another hop count goes by
    // NREAD. The probe memory path does no byte assembly here.
    if (IsLocalDevice(ulDestID, ucHopCount))
        return MemoryRead(0, ulAddress, 1, 4, pulValue);
    return NreadWord(ucLocalPort, ulDestID, ulAddress, pulValue);
}

int32_t WriteWord(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulAddress,
                  uint32_t ulValue)
{
    if (IsLocalDevice(ulDestID, ucHopCount))
        return MemoryWrite(0, ulAddress, 1, 4, &ulValue);
    // The high byte goes first, the reverse of what NreadWord does, so a word that is read,
    // changed and written back keeps its layout.
    const uint8_t bytes[4] = {static_cast<uint8_t>(ulValue >> 24), static_cast<uint8_t>(ulValue >> 16),
                              static_cast<uint8_t>(ulValue >> 8), static_cast<uint8_t>(ulValue)};
    return DataWrite(ucLocalPort, ulDestID, 0, ulAddress, kNwrite, GetTransactionPriority(), bytes, 4);
}

int32_t PortWidth0030(TWFM_PE_ADDRESS_PARAMS, uint8_t, uint8_t* pucCurrentWidth, uint8_t* pucCurrentLane,
                      uint8_t* pucInitialWidth, uint8_t* pucOverrideWidth, uint32_t* pulPoweredDown,
                      uint32_t* pulPortType)
{
    (void)wVendorID, (void)wDeviceID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount;
    // The port counts as powered up with type 1; only its widths are unknown, and no register is
    // read.
    return UnknownPortWidth(pucCurrentWidth, pucCurrentLane, pucInitialWidth, pucOverrideWidth,
                            pulPoweredDown, pulPortType, 0, 1);
}

// The base ID register as usual; a remote device also keeps a copy of it in its memory space.
int32_t SetDeviceID0030(TWFM_PE_ADDRESS_PARAMS, const uint16_t* pwDestID, const uint16_t* pwLongDestID)
{
    (void)wVendorID, (void)wDeviceID;
    uint32_t old = 0;
    int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, RioReg::BaseDeviceID, &old);
    // After a failed read this is merged into 0, but the status checks below keep it from being
    // written.
    const uint32_t value = MergeBaseID(old, pwDestID, pwLongDestID);
    if (lStatus == 0)
        lStatus = WriteReg(ucLocalPort, ulDestID, ucHopCount, RioReg::BaseDeviceID, value);
    // The copy is written only once the register write has succeeded. If the copy then fails, the
    // error is returned although the register already holds the new value.
    if (lStatus == 0 && ulDestID != 0xFFFFFFFF)
        lStatus = WriteWord(ucLocalPort, ulDestID, ucHopCount, kBaseIDCopy, value);
    return lStatus;
}

int32_t VDIDCaps0030(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwCaps, uint16_t* pwNumSecondaryIDs)
{
    (void)wVendorID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount;
    // Device 0000h reports secondary IDs only, and 0096h reports accept-all as well. This must
    // stay in step with Make0030, which fills the accept-all slot for 0096h alone.
    uint16_t caps = wDeviceID == kDevice0000 || wDeviceID == kDevice0096 ? TWFM_VDID_SECONDARY_IDS : 0;
    if (wDeviceID == kDevice0096)
        caps |= TWFM_VDID_ACCEPT_ALL;
    Put(pwCaps, caps);
    Put(pwNumSecondaryIDs, NumSecondaryIDs(wDeviceID));
    return 0;
}

int32_t NumSecondary0030(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwCount)
{
    (void)wVendorID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount;
    if (!pwCount)
        return TWFM_ERR_INVALID_PARAMETER;
    *pwCount = NumSecondaryIDs(wDeviceID);
    return 0;
}

int32_t GetSecondary0030(TWFM_PE_ADDRESS_PARAMS, uint32_t ulIndex, uint16_t* pwDestID, uint16_t* pwLongDestID)
{
    (void)wVendorID, (void)ucHopCount;
    // The index goes straight into the address, so one past the count would reach a word that is
    // not a secondary ID.
    if (ulIndex >= NumSecondaryIDs(wDeviceID))
        return TWFM_ERR_INVALID_PARAMETER;
    uint32_t word = 0;
    const int32_t lStatus = NreadWord(ucLocalPort, ulDestID, kSecondaryIDBase + 4 * ulIndex, &word);
    if (lStatus == 0)
    {
        // Laid out as the Base Device ID CSR.
        Put(pwDestID,
            static_cast<uint16_t>((word >> RioReg::BaseDeviceIDSmallShift) & RioReg::BaseDeviceIDSmallMask));
        Put(pwLongDestID, static_cast<uint16_t>(word & RioReg::BaseDeviceIDLargeMask));
    }
    return lStatus;
}

int32_t SetSecondary0030(TWFM_PE_ADDRESS_PARAMS, uint32_t ulIndex, const uint16_t* pwDestID,
                         const uint16_t* pwLongDestID)
{
    (void)wVendorID;
    if (ulIndex >= NumSecondaryIDs(wDeviceID))
        return TWFM_ERR_INVALID_PARAMETER;
    const uint32_t address = kSecondaryIDBase + 4 * ulIndex;
    uint32_t word = 0;
    // The current word is needed because MergeBaseID keeps the part whose pointer is null: setting
    // just the 16-bit ID leaves the 8-bit one as it was.
    const int32_t lStatus = ReadWord(ucLocalPort, ulDestID, ucHopCount, address, &word);
    return lStatus != 0 ? lStatus
                        : WriteWord(ucLocalPort, ulDestID, ucHopCount, address,
                                    MergeBaseID(word, pwDestID, pwLongDestID));
}

int32_t AcceptAll0096(TWFM_PE_ADDRESS_PARAMS, uint32_t ulEnable)
{
    (void)wVendorID, (void)wDeviceID;
    uint32_t word = 0;
    const int32_t lStatus = ReadWord(ucLocalPort, ulDestID, ucHopCount, kAcceptAllWord, &word);
    // Only bit 27 changes, and any nonzero ulEnable sets it. After a failed read the result is
    // dropped and nothing is written.
    const uint32_t next = ulEnable ? word | kAcceptAllBit : word & ~kAcceptAllBit;
    return lStatus != 0 ? lStatus : WriteWord(ucLocalPort, ulDestID, ucHopCount, kAcceptAllWord, next);
}

// Both devices share the same functions, which tell them apart by the wDeviceID passed at each
// call.
constexpr HalInterface Make0030(uint16_t wDeviceID)
{
    HalInterface r{};
    r.ulIdentity = TWFM_IDENTITY(wDeviceID, kVendor);
    r.HalGetPortWidth = PortWidth0030;
    r.HalSetDeviceID = SetDeviceID0030;
    r.HalGetVDIDCaps = VDIDCaps0030;
    r.HalGetNumSecondaryDestIDs = NumSecondary0030;
    r.HalGetSecondaryDestID = GetSecondary0030;
    r.HalSetSecondaryDestID = SetSecondary0030;
    if (wDeviceID == kDevice0096)
        r.HalSetAcceptAll = AcceptAll0096;
    return r;
}

const HalInterface kRecords[] = {Make0030(kDevice0000), Make0030(kDevice0096)};
} // namespace

uint32_t Vendor0030HalInit()
{
    // The second record is registered even if the first fails, and the result is 1 only when both
    // were stored.
    return RegisterAll(kRecords);
}
