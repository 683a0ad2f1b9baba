/*
 * Carries out register, memory, message, doorbell and flash transactions on a target over
 * whichever link is connected, and logs those that read or change the target's registers and
 * memory. Maintenance accesses of all widths meet in Maint, which picks the probe's command
 * channel, word-by-word access over JTAG, I2C or PCIe, or a recorder. The other transfers go to
 * m_commands, except the 66-bit ones, which need the PCIe bridge. Memory and flash calls consult
 * CServerCaps, which a successful GetServerInfo fills. The ID size comes from one shared large-ID
 * flag, and an exchange scope brackets each transaction.
 */
#include "RioHal.h"

#include "ExchangeScope.h"

#include "ByteOrder.h"
#include "Clock.h"
#include "ConnectionKind.h"
#include "FrameworkPlatform.h"
#include "HalRegistry.h"
#include "I2CLinkAccess.h"
#include "JtagLinkAccess.h"
#include "PlatformCallbacks.h"
#include "ProbeConnection.h"
#include "ProbeProtocol.h"
#include "RioRegisters.h"
#include "ServerCaps.h"
#include "ServerInfoRecord.h"
#include "SettingsStore.h"
#include "StatusCodes.h"
#include "TransactionLog.h"
#include "Tsi721Api.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

namespace
{
// Returned beside the CONN_ values for a missing or closed connection, so none of those may be -1.
constexpr int32_t NO_LINK = -1;
// Wider than any real destination ID, which has 8 or 16 bits, so a genuine 0xFF or 0xFFFF never
// compares equal to it.
constexpr uint32_t HOST_DEST_ID = 0xFFFFFFFF;

std::unique_ptr<CRioHal> g_instance;
// Says that a construction was tried, not that it worked: after a failed allocation it stays true,
// and GetInstance returns null until ReleaseInstance clears it.
bool g_created = false;

// Instances detached by ReleaseInstance stay alive for whoever still holds them.
std::vector<std::unique_ptr<CRioHal>>& Retired()
{
    // Nothing here removes an entry, so a retired object lives until the program ends.
    static std::vector<std::unique_ptr<CRioHal>> retired;
    return retired;
}

// The host's own device: the only one a JTAG or I2C link reaches, and the PCIe bridge's local registers.
bool IsLocal(uint32_t destId, uint8_t hopCount)
{
    // Both parts count: the all-ones ID with a hop count of 1 means a device beyond the host,
    // which JTAG and I2C refuse and PCIe reaches with a packet.
    return destId == HOST_DEST_ID && hopCount == 0;
}

// One past the end of a 64 KiB window (0x10000 bytes), so offsets are compared against it with
// less-than.
constexpr uint32_t kPcieConfigEnd = CTsi721Api::kConfigBase + 0x10000;

bool IsDirectLink(int32_t kind)
{
    // A recording belongs neither here nor to the probe links, so code that branches on both
    // groups has to deal with it separately.
    return kind == CONN_JTAG || kind == CONN_I2C || kind == CONN_PCIE;
}

bool IsProbeLink(int32_t kind)
{
    return kind == CONN_TCP || kind == CONN_UDP || kind == CONN_RS232;
}

uint32_t LoadHost(const uint8_t* p, uint32_t size)
{
    // Copied with memcpy, because p need not be aligned for the width. On a little-endian host the
    // bytes 34 12 with size 2 give 0x1234. Any size other than 4 or 2 reads a single byte.
    if (size == 4)
    {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    if (size == 2)
    {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    return *p;
}

void StoreHost(uint8_t* p, uint32_t size, uint32_t value)
{
    // The narrow sizes keep only the low bits: 0x12345678 stored with size 2 leaves 0x5678.
    if (size == 4)
        std::memcpy(p, &value, 4);
    else if (size == 2)
    {
        const auto v = static_cast<uint16_t>(value);
        std::memcpy(p, &v, 2);
    }
    else
        *p = static_cast<uint8_t>(value);
}

// One "%x " per byte; probe memory and flash bytes are printed as signed values.
void LogBytes(const uint8_t* bytes, uint32_t count, bool asSigned)
{
    CTransactionLog& log = CTransactionLog::GetInstance();
    if (!log.IsEnabled() || bytes == nullptr)
        return;
    // The sign is extended to 32 bits before printing, so the byte 0x80 appears as ffffff80 when
    // signed and as 80 otherwise.
    for (uint32_t i = 0; i < count; ++i)
        log.Write("%x ", asSigned ? static_cast<unsigned>(static_cast<int8_t>(bytes[i])) : bytes[i]);
}

// How a write of transferType (0 SWRITE, 1 NWRITE, 2 NWRITE_R) begins its log line.
const char* WriteWord(uint32_t transferType)
{
    static const char* const WORDS[] = {"Swrite ", "Nwrite ", "Nwrite_R "};
    // A type of 3 or more would run past the table, so it is worded as Nwrite. This affects the
    // log text only, not what is sent.
    return WORDS[transferType < 3 ? transferType : 1];
}

// The end of a logged transaction, returning its status.
int32_t Logged(int32_t status)
{
    // A function that has begun a log line must leave through here on each path, or the line is
    // left without its result.
    CTransactionLog::GetInstance().WriteResult(status);
    return status;
}
} // namespace

CRioHal* CRioHal::GetInstance()
{
    if (!g_created)
    {
        // Set before the constructor runs: should anything it calls ask for the instance, that
        // caller gets null instead of starting a second construction.
        g_created = true;
        g_instance.reset(new (std::nothrow) CRioHal());
    }
    return g_instance.get();
}

void CRioHal::ReleaseInstance()
{
    // The move leaves g_instance empty, so a second release retires nothing.
    if (g_instance)
        Retired().push_back(std::move(g_instance));
    // Clearing the flag lets the next GetInstance build a new object, and PlatformReset cuts the
    // framework off from the old one until the new constructor registers itself.
    g_created = false;
    PlatformReset();
}

CRioHal::CRioHal()
{
    m_commands.SetTransport(&m_transport);
    // The callback table goes in before TWFM_Init, so that the framework has its platform when it
    // starts. The callbacks reach this object only from PlatformSetHal on.
    TWFM_SetPlatform(&PlatformCallbackTable());
    TWFM_Init();
    PlatformSetHal(this);
    RegisterDeviceFamilies();
}

// The transport has to change together with m_connection: probe commands travel through the
// transport, while the direct links take their device, slot or handle from m_connection itself.
// With null, ConnectedKind reports NO_LINK.
void CRioHal::SetConnection(CProbeConnection* connection)
{
    m_connection = connection;
    m_transport.SetConnection(connection);
    m_commands.SetTransport(&m_transport);
}

int32_t CRioHal::ConnectedKind() const
{
    // Asked afresh on each call, so a dropped link shows at the next transaction. Any other result
    // than NO_LINK also proves that m_connection is not null, which the link-specific functions
    // rely on when they dereference it.
    if (m_connection == nullptr || !m_connection->IsConnected())
        return NO_LINK;
    return m_connection->GetKind();
}

RioAddressing CRioHal::Addressing(uint8_t localPort, uint32_t destId) const
{
    // The request's own ID size, the framework's large-ID flag: a walk with 16-bit IDs must reach a
    // 16-bit fabric whatever the destination-ID size setting says.
    const bool large = GetUseLongDestIDs();
    return RioAddressing{localPort, static_cast<uint8_t>(large ? 1 : 0), MaskDestId(destId, large)};
}

int32_t CRioHal::MaintRead(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t offset,
                           uint32_t* data, uint32_t wordCount, uint32_t stride, uint32_t priority, bool timed,
                           uint32_t referenceTime, uint32_t* timingA, uint32_t* timingB)
{
    // The three read widths differ only in the element size they put into the MaintCall, so the
    // gate, logging and dispatch exist once, in Maint.
    return Maint({false, 4, localPort, destId, hopCount, offset, reinterpret_cast<uint8_t*>(data), wordCount,
                  stride, priority, timed, referenceTime, timingA, timingB});
}

int32_t CRioHal::MaintRead16(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t offset,
                             uint16_t* data, uint32_t wordCount, uint32_t stride, uint32_t priority,
                             bool timed, uint32_t referenceTime, uint32_t* timingA, uint32_t* timingB)
{
    return Maint({false, 2, localPort, destId, hopCount, offset, reinterpret_cast<uint8_t*>(data), wordCount,
                  stride, priority, timed, referenceTime, timingA, timingB});
}

int32_t CRioHal::MaintRead8(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t offset,
                            uint8_t* data, uint32_t wordCount, uint32_t stride, uint32_t priority, bool timed,
                            uint32_t referenceTime, uint32_t* timingA, uint32_t* timingB)
{
    return Maint({false, 1, localPort, destId, hopCount, offset, data, wordCount, stride, priority, timed,
                  referenceTime, timingA, timingB});
}

int32_t CRioHal::MaintWrite(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t offset,
                            const uint32_t* data, uint32_t wordCount, uint32_t stride, uint32_t priority)
{
    // MaintCall has one data pointer for both directions, hence the cast away from const. The
    // write flag is what forbids storing through it, so code further down must test that flag
    // before it changes data.
    return Maint({true, 4, localPort, destId, hopCount, offset,
                  const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(data)), wordCount, stride, priority});
}

int32_t CRioHal::MaintWrite16(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t offset,
                              const uint16_t* data, uint32_t wordCount, uint32_t stride, uint32_t priority)
{
    return Maint({true, 2, localPort, destId, hopCount, offset,
                  const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(data)), wordCount, stride, priority});
}

int32_t CRioHal::MaintWrite8(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t offset,
                             const uint8_t* data, uint32_t wordCount, uint32_t stride, uint32_t priority)
{
    return Maint({true, 1, localPort, destId, hopCount, offset, const_cast<uint8_t*>(data), wordCount, stride,
                  priority});
}

// Logs the request, performs it by the kind of link and logs the outcome.
int32_t CRioHal::Maint(const MaintCall& call)
{
    // The gate decides before the exchange scope and the log, so a refused access leaves no log
    // line. Zero lets the access go ahead. The data is shown to it for writes only, since a read's
    // buffer has not been filled yet.
    if (m_gate)
        if (const int32_t refused = m_gate(call.write, call.destId, call.hopCount, call.offset,
                                           call.write ? call.data : nullptr, call.size, call.wordCount))
            return refused;
    const CExchangeScope exchange;
    CTransactionLog& log = CTransactionLog::GetInstance();
    // Serves the log only; MaintOverProbe forms the size again in 64 bits before it checks it.
    const uint32_t bytes = call.wordCount * call.size;
    if (call.write)
    {
        log.Write("Maint_write %x %d %x %x %x ", call.destId, static_cast<int>(call.priority), call.hopCount,
                  call.offset, bytes);
        LogMaintWords(call);
    }
    else
        log.Write("Maint_read %x %d %x %x %x ", call.destId, static_cast<int>(call.priority), call.hopCount,
                  call.offset, bytes);
    log.Write("# ");
    const int32_t status = MaintDispatch(call);
    // A read's words can only be logged after the access, so they follow the # mark and appear on
    // success alone; a write's words stand before the mark.
    if (!call.write && status == 0)
        LogMaintWords(call);
    return Logged(status);
}

void CRioHal::LogMaintWords(const MaintCall& call)
{
    CTransactionLog& log = CTransactionLog::GetInstance();
    if (!log.IsEnabled() || call.data == nullptr)
        return;
    // Printed as host-order values. That suits reads over a probe too, because MaintOverProbe has
    // already turned the words round by then.
    for (uint32_t i = 0; i < call.wordCount; ++i)
        log.Write("%x ", LoadHost(call.data + i * call.size, call.size));
}

int32_t CRioHal::MaintDispatch(const MaintCall& call)
{
    const int32_t kind = ConnectedKind();
    if (IsProbeLink(kind))
        return MaintOverProbe(call);
    if (IsDirectLink(kind))
        return MaintOverDirectLink(call, kind);
    // The recorder sees the access as the caller made it, with the data still in host order, and
    // its answer becomes the status.
    if (kind == CONN_RECORDING && m_recorder)
        return m_recorder({call.write, call.size, call.destId, call.hopCount, call.offset, call.data,
                           call.wordCount, call.stride});
    // With no recorder set, writes are accepted and dropped, while reads fail because nothing can
    // supply their data.
    if (kind == CONN_RECORDING)
        return call.write ? TW_OK : TW_ERR_NULL_SOCKET_READ;
    return TW_ERR_SOCKET_INVALID;
}

int32_t CRioHal::MaintOverProbe(const MaintCall& call)
{
    // Multiplied in 64 bits so that a huge count cannot wrap past the limit: 0x40000001 words of 4
    // bytes are 0x100000004 bytes, which 32 bits would show as 4.
    const uint64_t bytes = uint64_t{call.wordCount} * call.size;
    if (bytes > PROBE_MAX_DATA_BYTES)
        return TW_ERR_INVALID_PARAMETER;
    const MaintRequest request{Addressing(call.localPort, call.destId),
                               call.hopCount,
                               call.timed ? uint8_t{1} : uint8_t{0},
                               call.referenceTime,
                               call.offset,
                               call.wordCount,
                               call.size,
                               call.stride,
                               call.priority};
    if (call.write)
    {
        // The caller's words must stay unchanged, so the big-endian copy is made in a member
        // buffer. The word 0x12345678 goes out as 12 34 56 78.
        m_wire.resize(bytes);
        for (uint32_t i = 0; i < call.wordCount; ++i)
            StoreBe(&m_wire[i * call.size], call.size, LoadHost(call.data + i * call.size, call.size));
        return m_commands.MaintWrite(request, m_wire.data());
    }
    uint32_t timingA = 0, timingB = 0;
    const int32_t status = m_commands.MaintRead(request, call.data, timingA, timingB);
    // Leaving before the conversion means that a failed read gets no byte swap and does not touch
    // the timing outputs.
    if (status != 0)
        return status;
    // The words arrived in wire order straight into the caller's buffer; turn them round in place.
    for (uint32_t i = 0; i < call.wordCount; ++i)
        StoreHost(call.data + i * call.size, call.size, LoadBe(call.data + i * call.size, call.size));
    // The two times are given only as a pair: if either pointer is null, neither is stored.
    if (call.timed && call.timingA != nullptr && call.timingB != nullptr)
    {
        *call.timingA = timingA;
        *call.timingB = timingB;
    }
    return 0;
}

int32_t CRioHal::MaintOverDirectLink(const MaintCall& call, int32_t kind)
{
    const int32_t unsupported = kind == CONN_JTAG  ? TW_ERR_JTAG_UNSUPPORTED
                                : kind == CONN_I2C ? TW_ERR_I2C_UNSUPPORTED
                                                   : TW_ERR_PCIE_UNSUPPORTED;
    // Only whole 32-bit registers are moved on these links, so 8- and 16-bit accesses are refused
    // before anything is touched.
    if (call.size != 4)
        return unsupported;
    // PCIe is exempt from this test because its bridge can send maintenance packets on into the
    // fabric.
    if (kind != CONN_PCIE && !IsLocal(call.destId, call.hopCount))
        return kind == CONN_JTAG ? TW_ERR_JTAG_REMOTE : TW_ERR_I2C_REMOTE;
    // Word by word, each at its stride; the caller's buffer holds the words in host order.
    for (uint32_t i = 0; i < call.wordCount; ++i)
    {
        uint32_t word = 0;
        // For a read this merely picks up what the buffer held before; DirectWord replaces it.
        // Copying also avoids any alignment demand on the buffer.
        std::memcpy(&word, call.data + i * 4, 4);
        // The register offset moves by the stride while the buffer moves by 4. With offset 0x100
        // and stride 0x20, the third word (i = 2) belongs to register 0x140 and lies at byte 8 of
        // the buffer.
        const uint32_t offset = call.offset + i * call.stride;
        // The first failure ends the access, and the words before it stay done: already written to
        // the device, or already stored in the caller's buffer.
        if (const int32_t status = DirectWord(call, kind, offset, word))
            return status;
        if (!call.write)
            std::memcpy(call.data + i * 4, &word, 4);
    }
    // No server measures the access: the times come from this side's millisecond tick.
    if (call.timed && call.timingA != nullptr && call.timingB != nullptr)
    {
        // The 32-bit subtraction stays right when the tick wraps round. With a reference time of
        // 5000 and a tick of 5012, timingA becomes 12000 and timingB 5012.
        const auto now = static_cast<uint32_t>(GetClock().TickMs());
        *call.timingA = (now - call.referenceTime) * 1000;
        *call.timingB = now;
    }
    return 0;
}

// Moves one 32-bit word and turns the link's own result into a status that names link and
// direction. It may use m_connection unchecked because kind came from ConnectedKind.
int32_t CRioHal::DirectWord(const MaintCall& call, int32_t kind, uint32_t offset, uint32_t& word)
{
    if (kind == CONN_JTAG)
    {
        CJtagLinkAccess* jtag = GetJtagLinkAccess();
        const int32_t device = m_connection->GetJtagDevice();
        if (call.write)
            return jtag->Write(device, offset, word) ? 0 : TW_ERR_JTAG_WRITE;
        return jtag->Read(device, offset, word) ? 0 : TW_ERR_JTAG_READ;
    }
    if (kind == CONN_I2C)
    {
        CI2CLinkAccess* i2c = GetI2CLinkAccess();
        const int32_t slot = m_connection->GetI2CSlot();
        if (call.write)
            return i2c->WriteReg32(slot, offset, word) ? 0 : TW_ERR_I2C_WRITE;
        return i2c->ReadReg32(slot, offset, word) ? 0 : TW_ERR_I2C_READ;
    }
    return PcieWord(call, offset, word);
}

CTsi721Api& CRioHal::Tsi721() const
{
    return CTsi721Api::GetInstance();
}

// Local reads of the configuration window go to PCIe configuration space, other local reads and every
// local write to the register BAR; everything else is a maintenance packet into the fabric.
int32_t CRioHal::PcieWord(const MaintCall& call, uint32_t offset, uint32_t& word)
{
    CTsi721Api& bridge = CTsi721Api::GetInstance();
    const uint32_t handle = m_connection->GetPcieHandle();
    const int32_t failed = call.write ? TW_ERR_PCIE_WRITE : TW_ERR_PCIE_READ;
    // An unavailable bridge gives the caller the same status as an access that failed.
    if (!bridge.IsAvailable())
        return failed;
    uint32_t result;
    if (IsLocal(call.destId, call.hopCount))
    {
        // For a read inside the window the base is taken off, so kConfigBase + 4 becomes
        // configuration offset 4; a register access keeps its offset as it is.
        if (call.write)
            result = bridge.RegisterWrite(handle, offset, word);
        else if (offset >= CTsi721Api::kConfigBase && offset < kPcieConfigEnd)
            result = bridge.PciCfgRead(handle, offset - CTsi721Api::kConfigBase, word);
        else
            result = bridge.RegisterRead(handle, offset, 1, &word);
    }
    else
    {
        // A packet carries an 8- or 16-bit ID: the all-ones ID beyond the host is that size's all-ones.
        const uint32_t destId = call.destId & (GetUseLongDestIDs() ? 0xFFFFu : 0xFFu);
        result = call.write ? bridge.SrioMaintWrite(handle, destId, call.hopCount, offset, word)
                            : bridge.SrioMaintRead(handle, destId, call.hopCount, offset, word);
    }
    return result == 0 ? 0 : failed;
}

// The flags word of the bridge's data transfers.
uint32_t CRioHal::PcieFlags(uint32_t priority, uint32_t extAddress) const
{
    // Address bits outside the mask and priority bits above the low two are dropped, so a value
    // out of range cannot disturb the other flags; a priority of 5 becomes 1.
    return (extAddress & CTsi721Api::kFlagExtAddressMask) | (priority & 3) << CTsi721Api::kFlagPriorityShift |
           (GetUseLongDestIDs() ? CTsi721Api::kFlagLargeIds : 0);
}

int32_t CRioHal::DataRead(uint8_t localPort, uint32_t destId, uint32_t addressHigh, uint32_t addressLow,
                          uint32_t transferType, uint32_t priority, uint8_t* buffer, uint32_t byteCount)
{
    const CExchangeScope exchange;
    // The two address halves are printed as one number: high 1 and low 0x20 appear as 100000020.
    CTransactionLog::GetInstance().Write("Nread %x 0 %x %x%08x %x # ", destId, priority, addressHigh,
                                         addressLow, byteCount);
    const int32_t status = m_commands.DataRead(
        {Addressing(localPort, destId), transferType, priority, addressHigh, addressLow, byteCount}, buffer);
    if (status == 0)
        LogBytes(buffer, byteCount, false);
    return Logged(status);
}

int32_t CRioHal::DataRead66(uint32_t destId, uint32_t priority, uint32_t extAddress, uint32_t addressHigh,
                            uint32_t addressLow, uint8_t* buffer, uint32_t byteCount)
{
    const CExchangeScope exchange;
    CTransactionLog::GetInstance().Write("Nread %x 0 %x %x%08x%08x %x # ", destId, priority, extAddress,
                                         addressHigh, addressLow, byteCount);
    // Only the PCIe bridge is served here. The test also makes the use of m_connection below
    // valid, and since the request is already logged, the refusal shows in the log.
    if (ConnectedKind() != CONN_PCIE)
        return Logged(TW_ERR_SOCKET_INVALID);
    CTsi721Api& bridge = CTsi721Api::GetInstance();
    uint32_t moved = byteCount;
    if (!bridge.IsAvailable() ||
        bridge.SrioRead(m_connection->GetPcieHandle(), destId, addressHigh, addressLow, buffer, moved,
                        PcieFlags(priority, extAddress)) != 0)
        return Logged(TW_ERR_PCIE_READ_DATA);
    LogBytes(buffer, byteCount, false);
    return Logged(0);
}

int32_t CRioHal::DataWrite66(uint32_t transferType, uint32_t destId, uint32_t priority, uint32_t extAddress,
                             uint32_t addressHigh, uint32_t addressLow, const uint8_t* data,
                             uint32_t byteCount)
{
    const CExchangeScope exchange;
    CTransactionLog& log = CTransactionLog::GetInstance();
    log.WriteText(WriteWord(transferType));
    log.Write("%x %x %x%08x%08x %x ", destId, priority, extAddress, addressHigh, addressLow, byteCount);
    LogBytes(data, byteCount, false);
    log.Write("# ");
    if (ConnectedKind() != CONN_PCIE)
        return Logged(TW_ERR_SOCKET_INVALID);
    // RioWriteKind as the bridge's transaction bits; a kind it does not know is refused, not sent as
    // another.
    static const uint32_t kTypes[] = {CTsi721Api::kWriteSwrite, CTsi721Api::kWriteNwrite,
                                      CTsi721Api::kWriteNwriteR, CTsi721Api::kWriteNwriteRLast};
    // Checked before the table is indexed. Type 3 is accepted as well, though WriteWord has no
    // word of its own for it and logs it as Nwrite.
    if (transferType >= std::size(kTypes))
        return Logged(TW_ERR_PCIE_READ_DATA);
    const uint32_t type = kTypes[transferType];
    CTsi721Api& bridge = CTsi721Api::GetInstance();
    uint32_t moved = byteCount;
    const uint32_t flags = PcieFlags(priority, extAddress) | type << CTsi721Api::kWriteTypeShift;
    if (!bridge.IsAvailable() || bridge.SrioWrite(m_connection->GetPcieHandle(), destId, addressHigh,
                                                  addressLow, data, moved, flags) != 0)
        return Logged(TW_ERR_PCIE_READ_DATA);
    return Logged(0);
}

int32_t CRioHal::DataWrite(uint8_t localPort, uint32_t destId, uint32_t addressHigh, uint32_t addressLow,
                           uint32_t transferType, uint32_t priority, const uint8_t* data, uint32_t byteCount)
{
    const CExchangeScope exchange;
    CTransactionLog& log = CTransactionLog::GetInstance();
    log.WriteText(WriteWord(transferType));
    log.Write("%x %x %x%08x %x ", destId, priority, addressHigh, addressLow, byteCount);
    // The data is logged ahead of the send, so the line shows what was attempted even when the
    // send fails.
    LogBytes(data, byteCount, false);
    log.Write("# ");
    return Logged(m_commands.DataWrite(
        {Addressing(localPort, destId), transferType, priority, addressHigh, addressLow, byteCount}, data));
}

int32_t CRioHal::MessageSend(uint8_t localPort, uint32_t destId, uint32_t priority, bool multiPacket,
                             uint32_t mailbox, const uint8_t* data, uint32_t packetBytes, uint32_t totalBytes)
{
    const CExchangeScope exchange;
    CTransactionLog& log = CTransactionLog::GetInstance();
    log.Write("Message %x %x %x %x ", destId, mailbox, packetBytes, totalBytes);
    LogBytes(data, totalBytes, false);
    log.Write("# ");
    // The addressing is taken apart because the message request places the multi-packet flag
    // between the ID size and the destination ID.
    const RioAddressing addr = Addressing(localPort, destId);
    return Logged(m_commands.MessageSend({addr.localPort, addr.largeIds, multiPacket ? 1u : 0u, addr.destId,
                                          priority, mailbox, packetBytes, totalBytes},
                                         data));
}

int32_t CRioHal::MessageGet(uint32_t queue, uint32_t mode, MessageGetReply& info, uint8_t* buffer,
                            uint32_t bufferSize)
{
    const CExchangeScope exchange;
    // Neither this nor DoorbellGet writes to the transaction log. The framework's callbacks pass
    // mode 1 to fetch and mode 2 to flush; a flush comes with a null buffer and size 0.
    return m_commands.MessageGet({queue, mode}, info, buffer, bufferSize);
}

int32_t CRioHal::DoorbellSend(uint8_t localPort, uint32_t destId, uint32_t priority, uint16_t info)
{
    const CExchangeScope exchange;
    CTransactionLog::GetInstance().Write("Doorbell %x %x # ", destId, info);
    return Logged(m_commands.DoorbellSend({Addressing(localPort, destId), priority, info}));
}

int32_t CRioHal::DoorbellGet(uint32_t queue, uint32_t mode, DoorbellGetReply& info)
{
    const CExchangeScope exchange;
    return m_commands.DoorbellGet({queue, mode}, info);
}

int32_t CRioHal::GetRioErrorText(std::string& text)
{
    const CExchangeScope exchange;
    std::vector<RioErrorRecord> records;
    const int32_t status = m_commands.ErrorList(records);
    // From here the text is built from whatever records arrived, also when the status is a
    // failure, and it stays empty if there are none.
    text.clear();
    if (!records.empty())
        text = "The following RapidIO errors were detected:";
    for (const RioErrorRecord& record : records)
    {
        // The prefix takes 15 bytes with its terminator, so it fits. A code of 0x12 starts a new
        // line with [0x00000012] ahead of the record's text.
        char code[24];
        std::snprintf(code, sizeof code, "\n[0x%08X] ", record.code);
        text += code;
        text += record.text;
    }
    return status;
}

int32_t CRioHal::DataGeneration(std::span<const uint8_t> request, std::vector<uint8_t>& reply)
{
    const CExchangeScope exchange;
    // Turned away here because the request is meant for a server, and these links have none.
    if (IsDirectLink(ConnectedKind()))
        return TW_ERR_SOCKET_INVALID;
    return m_commands.DataGeneration(request, reply);
}

int32_t CRioHal::MemoryRead(uint32_t addressHigh, uint32_t addressLow, uint32_t count, uint32_t elementSize,
                            uint8_t* buffer)
{
    const CExchangeScope exchange;
    CTransactionLog::GetInstance().Write("MemRead %x%08x %x %x # ", addressHigh, addressLow, count,
                                         elementSize);
    // No direct link reaches a probe's memory. (A PCIe link used to report success without reading.)
    if (IsDirectLink(ConnectedKind()))
        return Logged(TW_ERR_NULL_SOCKET_READ);
    // The link kind is tested first because ServerInfoFromHost fills the capabilities for direct
    // links too. Has answers from the server info decoded last, so GetServerInfo should have
    // succeeded on the present connection before this is called.
    if (!CServerCaps::GetInstance().Has(CServerCaps::MEMORY_READ))
        return Logged(TW_ERR_SERVER_UNSUPPORTED);
    const int32_t status = m_commands.MemoryRead({addressHigh, addressLow, count, elementSize}, buffer);
    // The count is in elements, not bytes: 4 elements of 2 bytes log 8 values.
    if (status == 0)
        LogBytes(buffer, count * elementSize, true);
    return Logged(status);
}

int32_t CRioHal::MemoryWrite(uint32_t addressHigh, uint32_t addressLow, uint32_t count, uint32_t elementSize,
                             const uint8_t* data)
{
    const CExchangeScope exchange;
    CTransactionLog& log = CTransactionLog::GetInstance();
    log.Write("MemWrite %x%08x %x %x ", addressHigh, addressLow, count, elementSize);
    LogBytes(data, count * elementSize, true);
    log.Write("# ");
    // A server without the capability is never sent the command; the request and its data are in
    // the log by then, followed by the refusal.
    if (!CServerCaps::GetInstance().Has(CServerCaps::MEMORY_WRITE))
        return Logged(TW_ERR_SERVER_UNSUPPORTED);
    return Logged(m_commands.MemoryWrite({addressHigh, addressLow, count, elementSize}, data));
}

int32_t CRioHal::FlashRead(uint32_t addressHigh, uint32_t addressLow, uint8_t* buffer, uint32_t byteCount)
{
    const CExchangeScope exchange;
    CTransactionLog::GetInstance().Write("FlashRead %x%08x %x # ", addressHigh, addressLow, byteCount);
    // Flash reads and writes each have a capability of their own, so a server that offers memory
    // access may still refuse these.
    if (!CServerCaps::GetInstance().Has(CServerCaps::FLASH_READ))
        return Logged(TW_ERR_SERVER_UNSUPPORTED);
    const int32_t status = m_commands.FlashRead({addressHigh, addressLow, byteCount}, buffer);
    if (status == 0)
        LogBytes(buffer, byteCount, true);
    return Logged(status);
}

int32_t CRioHal::FlashWrite(uint32_t addressHigh, uint32_t addressLow, const uint8_t* data,
                            uint32_t byteCount)
{
    const CExchangeScope exchange;
    CTransactionLog& log = CTransactionLog::GetInstance();
    log.Write("FlashWrite HI:%08x LO:%08x Size:%x ", addressHigh, addressLow, byteCount);
    LogBytes(data, byteCount, true);
    log.Write("# ");
    if (!CServerCaps::GetInstance().Has(CServerCaps::FLASH_WRITE))
        return Logged(TW_ERR_SERVER_UNSUPPORTED);
    return Logged(m_commands.FlashWrite({addressHigh, addressLow, byteCount}, data));
}

int32_t CRioHal::CheckPortIntermittent(uint16_t, uint16_t, uint8_t, uint32_t, uint8_t, uint32_t,
                                       bool& intermittent, std::string& text)
{
    intermittent = false;
    text.clear();
    return 0;
}

int32_t CRioHal::GetServerInfo(ServerInfoRecord& info, uint32_t& capabilityMask)
{
    const CExchangeScope exchange;
    // Cleared before any return, so that a failure on the way to the server leaves no stale mask
    // with the caller.
    capabilityMask = 0;
    const int32_t kind = ConnectedKind();
    if (IsDirectLink(kind))
        return ServerInfoFromHost(info, capabilityMask, kind);
    // What is left besides the direct links and the probes has no server to ask; a recording gets
    // another status than a missing connection.
    if (!IsProbeLink(kind))
        return kind == NO_LINK ? TW_ERR_SOCKET_INVALID : TW_ERR_NULL_SOCKET_READ;
    CProbeProtocol protocol(*m_connection);
    const uint32_t ms = m_commands.ReplyTimeoutMs();
    // The timeout is split into whole seconds and the remainder in microseconds: 2500 ms becomes 2
    // and 500000.
    protocol.SetReplyTimeout(static_cast<int32_t>(ms / 1000), static_cast<int32_t>(ms % 1000 * 1000));
    // A reply that times out here (the capability request above all, which an older server never
    // answers) is remembered by the connection, so the next exchange does not take it for its own.
    const int32_t status = protocol.GetServerInfo(info, capabilityMask);
    // After a failure the capabilities decoded earlier stay in force.
    if (status == 0)
        CServerCaps::GetInstance().Decode(capabilityMask, info.interfaceVersion);
    return status;
}

// The bridge's host IDs; the one of the ID size in use becomes the ID its inbound messages are for.
void CRioHal::HostIdsFromBridge(ServerInfoRecord& info)
{
    CTsi721Api& bridge = CTsi721Api::GetInstance();
    const uint32_t handle = m_connection->GetPcieHandle();
    uint32_t hostId = 0;
    // Without an answer the record keeps the IDs it came with, and the bridge's inbound message ID
    // is left as it was.
    if (bridge.GetLocalHostId(handle, hostId) != 0)
        return;
    // Bits 16 to 23 hold the small ID and the low 16 bits the large one: 0x00120034 gives 0x12 and
    // 0x0034.
    info.smallDestId = static_cast<uint16_t>(hostId >> 16 & 0xFF);
    info.largeDestId = static_cast<uint16_t>(hostId);
    bridge.SrioIbMsgDevIdSet(handle, GetUseLongDestIDs() ? info.largeDestId : info.smallDestId);
}

// The direct links have no server: the record describes the host PE from its own registers.
int32_t CRioHal::ServerInfoFromHost(ServerInfoRecord& info, uint32_t& capabilityMask, int32_t kind)
{
    info = ServerInfoRecord{};
    info.interfaceVersion = 0xFFFFFFFF;
    uint32_t identity = 0, features = 0, ports = 0;
    // Passes through Maint like any other read: the gate can refuse it, it is logged, and it opens
    // an exchange scope inside the one GetServerInfo holds, so that scope has to allow nesting.
    // The host ID with hop count 0 is the one address that all three direct links accept.
    if (const int32_t status = MaintRead(0, HOST_DEST_ID, 0, RioReg::DeviceIdentity, &identity, 1, 4, 0))
        return status;
    // The device ID is the upper half and the vendor ID the lower: 0x12345678 gives 0x1234 and
    // 0x5678.
    info.deviceId = static_cast<uint16_t>(identity >> 16);
    info.vendorId = static_cast<uint16_t>(identity);
    info.numLocalPorts = 1;
    if (const int32_t status = MaintRead(0, HOST_DEST_ID, 0, RioReg::PEFeatures, &features, 1, 4, 0))
        return status;
    // Only a switch is asked for its port count; any other device keeps the 1 set above. The count
    // sits in bits 8 to 15, so 0x00001203 gives 0x12, which is 18 ports.
    if ((features & RioReg::FeatSwitch) != 0)
    {
        if (const int32_t status =
                MaintRead(0, HOST_DEST_ID, 0, RioReg::SwitchPortInformation, &ports, 1, 4, 0))
            return status;
        info.numLocalPorts = (ports >> 8) & 0xFF;
    }
    info.serverMajor = info.serverMinor = 255;
    info.osType = info.processorType = 0xFFFF;
    if (kind == CONN_PCIE)
        HostIdsFromBridge(info);
    capabilityMask = kind == CONN_PCIE ? 0xF3 : 0;
    // Decoded for these links as well, so that the capabilities of a probe connected earlier do
    // not stay in force.
    CServerCaps::GetInstance().Decode(capabilityMask, info.interfaceVersion);
    return 0;
}
