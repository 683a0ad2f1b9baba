/*
 * Holds the known devices in one fixed array, built-in rows first and user rows after them, and
 * looks them up by name or by IDCODE. An idcode of 0 marks a free row, which both lookups skip and
 * AddUserDevice fills. Searches run from the front and stop at the first hit, so row order decides
 * between rows that share a name or an IDCODE. Returned pointers lead into the array, so they hold
 * as long as the table does.
 */
#include "DeviceTable.h"

#include <cstring>

namespace
{

struct BuiltIn
{
    const char* name;
    uint32_t idcode;
    uint8_t versionMin;
    uint8_t versionMax;
    bool singleScan;
    ProtocolFamily family;
};

using F = ProtocolFamily;

// Some devices have two rows split by version: CPS1848 at version 0 is accessed with a single scan
// as Cps1, and from version 1 up with two scans as Cps2.
constexpr BuiltIn BUILT_IN[] = {
    {"Tsi564", 0x0564167, 0, 255, false, F::Irac113},
    {"Tsi568", 0x0560167, 0, 255, false, F::Irac113},
    {"Tsi572", 0x0570167, 0, 255, false, F::Irac120},
    {"Tsi572", 0x0575167, 0, 255, false, F::Irac120},
    {"Tsi574", 0x0571167, 0, 255, false, F::Irac120},
    {"Tsi578", 0x0573167, 0, 255, false, F::Irac120},
    {"Tsi576", 0x0572167, 0, 255, false, F::Irac120},
    {"Tsi620", 0x0620167, 0, 255, false, F::Irac110},
    {"Tsi577", 0x0577167, 0, 255, false, F::Irac120},
    {"Tsi721", 0x80ab067, 0, 255, false, F::Irac68},
    {"Tsi711", 0x80ac067, 0, 255, false, F::Irac68},
    {"Tsi720", 0x80ad067, 0, 255, false, F::Irac68},
    {"Tsi710", 0x80ae067, 0, 255, false, F::Irac68},
    {"pcie2phy", 0x10d64cd, 0, 255, false, F::Serdes},
    {"serdes", 0x00504cd, 0, 255, false, F::Serdes},
    {"pcie2phy", 0x10d64cd, 0, 255, false, F::Serdes},
    {"CPS10Q", 0x035e067, 0, 255, true, F::Cps1},
    {"CPS6Q", 0x035f067, 0, 255, true, F::Cps1},
    {"CPS16", 0x035b067, 0, 255, true, F::Cps1},
    {"CPS8", 0x035c067, 0, 255, true, F::Cps1},
    {"CPS12", 0x035d067, 0, 255, true, F::Cps1},
    {"SerB", 0x04f4067, 0, 255, true, F::Cps1ByteAddress},
    {"CPS1848", 0x0374067, 0, 0, true, F::Cps1},
    {"CPS1848", 0x0374067, 1, 255, false, F::Cps2},
    {"VPS1848", 0x0374067, 0, 0, true, F::Cps1},
    {"VPS1848", 0x0374067, 1, 255, false, F::Cps2},
    {"VPS1616", 0x0377067, 0, 0, true, F::Cps1},
    {"VPS1616", 0x0377067, 1, 255, false, F::Cps2},
    {"SPS1616", 0x0378067, 0, 255, true, F::Cps1},
    {"CPS1616", 0x0379037, 0, 255, true, F::Cps1},
    {"CPS1432", 0x0375067, 0, 0, true, F::Cps1},
    {"CPS1432", 0x0375067, 1, 255, false, F::Cps2},
    {"PPS70K2000", 0x0310067, 0, 255, true, F::Cps1ByteAddress},
    {"PPS80KSW0001", 0x035a067, 0, 255, true, F::Cps1ByteAddress},
    {"80HFC1000", 0x032e037, 0, 255, true, F::Cps1ByteAddress},
    {"80HFC1001", 0x032f037, 0, 255, true, F::Cps1ByteAddress},
    {"80HFC1002", 0x04f2037, 0, 255, true, F::Cps1ByteAddress},
};
// The constructor copies exactly BUILT_IN_ROWS entries, so adding a device here means raising that
// constant too.
static_assert(sizeof BUILT_IN / sizeof BUILT_IN[0] == CDeviceTable::BUILT_IN_ROWS);

void SetName(DeviceRow& row, const char* name)
{
    // A name of 24 characters or more gets no terminator from strncpy, so the last element is set
    // by hand and longer names are cut.
    strncpy(row.name, name, DeviceRow::NAME_CHARACTERS);
    row.name[DeviceRow::NAME_CHARACTERS] = '\0';
}

} // namespace

CDeviceTable::CDeviceTable()
{
    for (uint32_t i = 0; i < BUILT_IN_ROWS; ++i)
    {
        const BuiltIn& entry = BUILT_IN[i];
        DeviceRow& row = m_rows[i];
        SetName(row, entry.name);
        row.idcode = entry.idcode;
        row.versionMin = entry.versionMin;
        row.versionMax = entry.versionMax;
        row.singleScan = entry.singleScan;
        row.protocol = FamilyProtocol(entry.family);
    }
    // These rows keep idcode 0, so the placeholder name can never be found.
    for (uint32_t i = BUILT_IN_ROWS; i < ROWS; ++i)
        SetName(m_rows[i], "??????");
}

const DeviceRow* CDeviceTable::FindByName(const char* name) const
{
    for (const DeviceRow& row : m_rows)
        if (row.idcode != 0 && strcmp(row.name, name) == 0)
            return &row;
    return nullptr;
}

const DeviceRow* CDeviceTable::Match(uint32_t idcode) const
{
    const uint32_t id = idcode & ID_MASK;
    // 0x10374067 splits into id 0x0374067 and version 1, which passes over the first CPS1848 row
    // and takes the second. A version is at most 15, so a versionMax of 255 sets no upper limit.
    const uint32_t version = idcode >> 28;
    for (const DeviceRow& row : m_rows)
        if (row.idcode != 0 && row.idcode == id && version >= row.versionMin && version <= row.versionMax)
            return &row;
    return nullptr;
}

int32_t CDeviceTable::AddUserDevice(const char* name, uint32_t idcode, uint32_t irLength)
{
    const uint32_t id = idcode & ID_MASK;
    for (DeviceRow& row : m_rows)
    {
        // User rows fill from the front without gaps, so on reaching a free row every used row,
        // built-in ones included, has already been checked for the same IDCODE.
        if (row.idcode == 0)
        {
            SetName(row, name);
            row.idcode = id;
            row.versionMin = 0;
            row.versionMax = 255;
            row.singleScan = false;
            row.protocol = BypassOnlyProtocol(irLength);
            return 0;
        }
        if (row.idcode == id)
            return 1;
    }
    return 2;
}
