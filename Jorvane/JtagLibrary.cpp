/*
 * Holds the adapter table behind one shared instance and turns calls on a handle, which is an
 * index into that table, into JTAG scans. Open enumerates adapters into free slots and opens one;
 * Discover, AddChain or SetDeviceList then describes its scan chain, and DeviceSelect loads the
 * instructions that Access and Execute rely on. The chain's selected index and entry states mirror
 * what the devices were last told, so a TAP reset clears them. An adapter marked as closed by
 * failure is opened again by the next register access, sequence run or selection. Nothing here
 * takes a lock.
 */
#include "JtagLibrary.h"

#include "AccessSequence.h"
#include "DriverChoice.h"
#include "FtdiDriver.h"
#include "Jorvane.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr uint32_t ID_SCAN_BITS = CJtagLibrary::ID_SCAN_WORDS * 32;
constexpr uint32_t CLOCKS_AFTER_SELECT = 33;
// Used only for the lengths Discover prints, not as a limit on real chains.
constexpr uint32_t LENGTH_LIMIT_SHOWN = 320;
// Also keeps bit counts small: 0x4000 words are 524288 bits, far from wrapping 32 bits.
constexpr uint32_t MAX_LENGTH_WORDS = 0x4000; // a 64 KiB scan
// Chain entries keep this pointer, which works because a string literal lives as long as the
// program.
const char* const UNKNOWN_NAME = "UNKNOWN";

// Two devices that both report location 0 are told apart by their product string alone.
bool SameAdapter(const UsbDeviceInfo& a, const UsbDeviceInfo& b)
{
    return a.location == b.location && a.product == b.product;
}

// Moves bit i to bit 31 - i, so 0x0000000F becomes 0xF0000000. Applying it twice gives the word
// back, so one function serves both directions of a raw scan.
uint32_t Reverse32(uint32_t word)
{
    uint32_t reversed = 0;
    for (uint32_t i = 0; i < 32; ++i)
        reversed |= ((word >> i) & 1u) << (31 - i);
    return reversed;
}

} // namespace

CJtagLibrary& CJtagLibrary::Instance()
{
    static CJtagLibrary library;
    return library;
}

// Answers null for a handle out of range or a slot that holds no enumerated adapter. An enumerated
// adapter that is closed is still returned, so callers that need the link must test IsOpen
// themselves.
JtagAdapter* CJtagLibrary::AdapterOf(int32_t handle)
{
    if (handle < 0 || handle >= static_cast<int32_t>(ADAPTERS) ||
        !m_adapters[static_cast<size_t>(handle)].used)
        return nullptr;
    return &m_adapters[static_cast<size_t>(handle)];
}

// Fresh enumeration fills the slots that are not open; an open adapter keeps its slot.
void CJtagLibrary::MergeEnumerated(IFtdiDriver& driver)
{
    std::vector<AdapterRecord> found = m_layer.Enumerate(driver);
    // Resetting a closed slot also discards its chain and queued sequence, so these must be set up
    // after opening, not before. Slots marked closed by failure are reset as well.
    for (JtagAdapter& adapter : m_adapters)
        if (!adapter.link.IsOpen())
            adapter = JtagAdapter{};
    for (AdapterRecord& record : found)
    {
        bool known = false;
        // Skips an adapter that is open already, which would otherwise take a second slot, and a
        // duplicate of a record placed earlier in this loop.
        for (const JtagAdapter& adapter : m_adapters)
            known = known || (adapter.used && SameAdapter(adapter.link.usb, record.usb));
        // Takes the first free slot. The break must follow the move, since the record is empty
        // afterwards; when no slot is free the adapter is left out.
        for (JtagAdapter& adapter : m_adapters)
            if (!known && !adapter.used)
            {
                adapter.used = true;
                adapter.link = std::move(record);
                break;
            }
    }
}

// The fixed version is printed byte by byte in hexadecimal: 0x00020814 appears as 2.8.14.
void CJtagLibrary::PrintVersions(const IFtdiDriver& driver) const
{
    const uint32_t version = JORVANE_DRIVER_COMPAT_VERSION;
    m_diagnostics.Print(2, "FTDI Driver Version %X.%X.%X\n", static_cast<unsigned>(version >> 16 & 0xFF),
                        static_cast<unsigned>(version >> 8 & 0xFF), static_cast<unsigned>(version & 0xFF));
    m_diagnostics.Print(2, "FTCJTAG DLL Version %s\n", driver.LibraryVersion().c_str());
}

// Duty cycle and clock base are looked up at each opening, so a reopened adapter takes the current
// settings. 0 means success.
int32_t CJtagLibrary::OpenRecord(JtagAdapter& adapter)
{
    return m_layer.Open(adapter.link, m_minDutyCycle, FastTckBaseWanted());
}

int32_t CJtagLibrary::Open(int32_t locationId, int32_t* handle)
{
    // Set first, so that the failure returns below leave -1 without repeating it.
    if (handle != nullptr)
        *handle = -1;
    IFtdiDriver* driver = ChooseFtdiDriver(m_diagnostics);
    if (driver == nullptr)
        return 4;
    MergeEnumerated(*driver);
    // Separates the two failures at the end: 4 when no slot holds an adapter, 5 when there are
    // some but none is both closed and at the wanted location. Asking again for the only adapter
    // while it is open therefore gives 5.
    bool any = false;
    for (uint32_t i = 0; i < ADAPTERS; ++i)
    {
        JtagAdapter& adapter = m_adapters[i];
        any = any || adapter.used;
        if (!adapter.used || adapter.link.IsOpen() ||
            (locationId != -1 && adapter.link.usb.location != static_cast<uint32_t>(locationId)))
            continue;
        PrintVersions(*driver);
        // The first match decides: if it cannot be opened, later slots are not tried, even for
        // location -1.
        if (OpenRecord(adapter) != 0)
            return 3;
        if (handle != nullptr)
            *handle = static_cast<int32_t>(i);
        return 0;
    }
    return any ? 5 : 4;
}

int32_t CJtagLibrary::Close(int32_t handle)
{
    // Tests only the range, not whether the slot is in use, so closing an adapter twice prints a
    // notice and still answers 0.
    if (handle < 0 || handle >= static_cast<int32_t>(ADAPTERS))
    {
        m_diagnostics.Print(0, "%s: Invalid handle 0x%x\n", "jtagClose", static_cast<unsigned>(handle));
        return -1;
    }
    JtagAdapter& adapter = m_adapters[static_cast<size_t>(handle)];
    if (!adapter.link.IsOpen())
        m_diagnostics.Print(1, "%s: Handle 0x%x not open\n", "jtagClose", static_cast<unsigned>(handle));
    m_layer.Close(adapter.link);
    // Without this, the next register access would reopen an adapter the caller has closed on
    // purpose. The chain and sequence stay in the slot until the next enumeration resets it.
    adapter.closedByFailure = false;
    return 0;
}

int32_t CJtagLibrary::AddChain(int32_t handle, uint32_t irLength, const char* name)
{
    JtagAdapter* adapter = AdapterOf(handle);
    if (adapter == nullptr)
        return -1;
    Chain& chain = adapter->chain;
    // Tested before a record is looked up, so the store at the end stays inside the array.
    if (chain.count == Chain::CAPACITY)
        return 2;
    ChainEntry entry;
    if (name != nullptr)
    {
        const DeviceRow* row = m_devices.FindByName(name);
        if (row == nullptr)
            return 1;
        // A named device takes the table's IDCODE, as nothing was read from hardware. The protocol
        // is a pointer into the device table, not a copy.
        entry = {row->name, row->idcode, ENTRY_BYPASS, row->singleScan, &row->protocol};
    }
    else
    {
        // The record counts as taken only once the entry below is stored and counted, so nothing
        // between the two may look for another free record.
        AccessProtocol* record = FreeUnknownRecord();
        if (record == nullptr)
            return 3;
        *record = BypassOnlyProtocol(irLength);
        entry = {UNKNOWN_NAME, 0, ENTRY_BYPASS, false, record};
    }
    chain.entries[chain.count++] = entry;
    return 0;
}

// A record is in use while an entry of some adapter's chain refers to it; clearing or rebuilding a
// chain gives its records back.
AccessProtocol* CJtagLibrary::FreeUnknownRecord()
{
    for (AccessProtocol& record : m_unknown)
    {
        bool used = false;
        // Only entries below count are examined; a pointer left behind it does not hold a record.
        // Closed adapters' chains still do.
        for (const JtagAdapter& adapter : m_adapters)
            for (uint32_t i = 0; i < adapter.chain.count; ++i)
                used = used || adapter.chain.entries[i].protocol == &record;
        if (!used)
            return &record;
    }
    return nullptr;
}

int32_t CJtagLibrary::AddDevice(const char* name, uint32_t idcode, uint32_t irLength)
{
    return m_devices.AddUserDevice(name != nullptr ? name : "", idcode, irLength);
}

// Answers 1 for success and 0 for failure, the reverse of most set-up functions. The count is
// already 1 when the name is looked up, so an unknown name leaves a chain of one entry with no
// device bound by this call.
int32_t CJtagLibrary::SetDeviceList(int32_t handle, const char* name)
{
    JtagAdapter* adapter = AdapterOf(handle);
    if (adapter == nullptr)
        return 0;
    adapter->chain.Clear();
    adapter->chain.count = 1;
    const DeviceRow* row = name != nullptr ? m_devices.FindByName(name) : nullptr;
    if (row == nullptr)
        return 0;
    adapter->chain.entries[0] = {row->name, row->idcode, ENTRY_BYPASS, row->singleScan, &row->protocol};
    return 1;
}

// The reset puts every device back to IDCODE, so no device stays selected: an access after it
// must not scan as if the select instruction were still loaded.
int32_t CJtagLibrary::ResetTap(JtagAdapter& adapter)
{
    Chain& chain = adapter.chain;
    // Cleared before the adapter is touched, so a failed reset also leaves nothing selected.
    chain.selected = -1;
    for (ChainEntry& entry : chain.entries)
        entry.state = ENTRY_BYPASS;
    return m_layer.ResetTap(adapter.link, m_minDutyCycle, FastTckBaseWanted());
}

// Shifts a run of equal bits through one path and hands back what came out. The output is replaced
// only on success. The end state lets FindRLength pause between two scans and continue in the same
// register.
bool CJtagLibrary::ShiftIdPattern(JtagAdapter& adapter, ScanPath path, uint32_t bits, bool ones,
                                  TapEndState end, CScanBuffer& output)
{
    CScanBuffer scan;
    if (ones)
        scan.AppendOnes(bits);
    else
        scan.AppendZeros(bits);
    std::vector<uint8_t> bytes = scan.OutputSpace();
    if (!m_layer.Shift(adapter.link, path, bits, scan.Bytes().data(), bytes.data(), end))
        return false;
    output = CScanBuffer(std::move(bytes), bits);
    return true;
}

// Reads the IDCODEs that a TAP reset makes the devices present, one 32-bit word each, in chain
// order. A failed reset or scan answers 0, just like an empty chain. The reset also drops the
// current selection, so a device must be selected again before register access.
int32_t CJtagLibrary::GetId(int32_t handle, uint32_t* ids, uint32_t capacity)
{
    JtagAdapter* adapter = AdapterOf(handle);
    CScanBuffer output;
    if (adapter == nullptr || ResetTap(*adapter) != 0 ||
        !ShiftIdPattern(*adapter, ScanPath::Data, ID_SCAN_BITS, false, TapEndState::RunTestIdle, output))
        return 0;
    uint32_t count = 0;
    uint32_t first = 0;
    // With a null array or no capacity the loop does not start and the count is 0.
    for (uint32_t word = 0; word < ID_SCAN_WORDS && count < capacity && ids != nullptr; ++word)
    {
        const uint32_t id = static_cast<uint32_t>(output.Take(32));
        if (word == 0)
            first = id;
        // Zeros are shifted in behind the IDCODEs, so a zero word marks the end of the chain; all
        // ones is what a line stuck high gives.
        if (id == 0 || id == 0xFFFFFFFF)
            break;
        m_diagnostics.Print(1, "JTAG id: %08lx\n", static_cast<unsigned long>(id));
        ids[count++] = id;
    }
    m_diagnostics.Print(1, "%d JTAG Ids found\n", static_cast<int>(count));
    if (count == 0)
        m_diagnostics.Print(1, "Scan for IDs returned all %08lx\n", static_cast<unsigned long>(first));
    return static_cast<int32_t>(count);
}

// Stores the IDCODE as read, version bits included, rather than the table's. An unrecognised
// device keeps its place in the chain and its IDCODE, so positions still match the hardware.
void CJtagLibrary::BindEntry(ChainEntry& entry, uint32_t idcode, bool& recognised) const
{
    entry = ChainEntry{};
    entry.idcode = idcode;
    const DeviceRow* row = m_devices.Match(idcode);
    recognised = row != nullptr;
    if (row != nullptr)
        entry = {row->name, idcode, ENTRY_BYPASS, row->singleScan, &row->protocol};
}

// Reads with room for more IDCODEs than a chain may hold, so that a longer chain is refused whole
// instead of being cut to a prefix whose IR scans would latch wrong instructions.
int32_t CJtagLibrary::Discover(int32_t handle, uint32_t* ids, uint32_t capacity)
{
    JtagAdapter* adapter = AdapterOf(handle);
    if (adapter == nullptr)
        return 0;
    Chain& chain = adapter->chain;
    // Cleared first, so a scan that finds too many devices leaves an empty chain instead of the
    // previous one.
    chain.Clear();
    uint32_t found[ID_SCAN_WORDS] = {};
    const uint32_t count = static_cast<uint32_t>(GetId(handle, found, ID_SCAN_WORDS));
    if (count > Chain::CAPACITY)
    {
        m_diagnostics.Print(0, "Warning: Can only handle %d devices\n", static_cast<int>(Chain::CAPACITY));
        return -1;
    }
    int32_t result = static_cast<int32_t>(count);
    // A short array changes only the result and how much is copied; the chain still receives the
    // full list. With ids null, capacity is ignored.
    if (ids != nullptr && capacity < count)
    {
        m_diagnostics.Print(0, "Warning: devList parameter can only handle %d devices\n",
                            static_cast<int>(capacity));
        result = -2;
    }
    // Measuring costs extra scans, so it runs only when its messages can be seen. The instruction
    // path goes first: it ends filled with ones, the standard BYPASS instruction, so the data path
    // then measures one bit per device.
    if (m_diagnostics.Level() > 0)
    {
        m_diagnostics.Print(1, "IR Length: %x\n",
                            static_cast<unsigned>(FindRLength(handle, true, LENGTH_LIMIT_SHOWN)));
        m_diagnostics.Print(1, "DR Length: %x\n",
                            static_cast<unsigned>(FindRLength(handle, false, LENGTH_LIMIT_SHOWN)));
    }
    // Set only after the measuring scans and before the entries are bound, which happens in the
    // order the IDCODEs came out.
    chain.count = count;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (ids != nullptr && i < capacity)
            ids[i] = found[i];
        bool recognised = false;
        BindEntry(chain.entries[i], found[i], recognised);
        if (!recognised)
            result = -2;
    }
    return result;
}

// Fills the path with zeros, then pushes ones through and counts the zeros that come out first;
// that count is the length. The answer is in bits, and a path that gives only ones measures 0.
int32_t CJtagLibrary::FindRLength(int32_t handle, bool instructionPath, uint32_t maxBits)
{
    JtagAdapter* adapter = AdapterOf(handle);
    // For maxBits 320 this is 41 words: 1312 bits are shifted, while the limit below is 8 * 41 =
    // 328 bits.
    const uint32_t words = maxBits / 8 + 1;
    const ScanPath path = instructionPath ? ScanPath::Instruction : ScanPath::Data;
    CScanBuffer output;
    // The word limit is tested before 32 * words is computed, so the product cannot wrap. The
    // first scan ends in Pause so that the zeros are not latched as instructions and the second
    // continues behind them.
    if (adapter == nullptr || words > MAX_LENGTH_WORDS ||
        !ShiftIdPattern(*adapter, path, 32 * words, false, TapEndState::Pause, output) ||
        !ShiftIdPattern(*adapter, path, 32 * words, true, TapEndState::RunTestIdle, output))
        return -1;
    uint32_t zeros = 0;
    for (uint8_t byte : output.Bytes())
    {
        // The first byte of ones ends the count. A length of 10 gives 0x00, 0xFC, 0xFF: 8 zeros,
        // then 2, then stop.
        if (byte == 0xFF)
            break;
        for (uint32_t bit = 0; bit < 8; ++bit)
            zeros += ((byte >> bit) & 1u) == 0 ? 1 : 0;
    }
    m_diagnostics.Print(1, "ChainLength: 0x%x %d\n", static_cast<unsigned>(zeros), static_cast<int>(zeros));
    // Reached when the ones come out too late or not at all, as with a line stuck low.
    if (zeros > 8 * words)
    {
        m_diagnostics.Print(0, "Chain length exceeded internal buffer size\n");
        return -1;
    }
    return static_cast<int32_t>(zeros);
}

// Every device's IR length must be known: without it the instruction scan cannot be aligned.
int32_t CJtagLibrary::DeviceSelect(int32_t handle, int32_t index)
{
    JtagAdapter* adapter = AdapterOf(handle);
    // Opens the record directly instead of calling Reopen, which itself calls this method to
    // restore the selection.
    if (adapter != nullptr && adapter->closedByFailure && OpenRecord(*adapter) == 0)
        adapter->closedByFailure = false; // a failed access closed it: selecting starts afresh
    if (adapter == nullptr || !adapter->link.IsOpen())
        return 2;
    Chain& chain = adapter->chain;
    bool configurable = index >= 0 && static_cast<uint32_t>(index) < chain.count;
    for (uint32_t i = 0; configurable && i < chain.count; ++i)
        configurable = chain.entries[i].protocol != nullptr;
    // The order matters: index and protocol are known to be valid before HasRequest dereferences
    // them.
    if (!configurable || !HasRequest(*chain.entries[static_cast<uint32_t>(index)].protocol))
    {
        m_diagnostics.Print(0, "Cannot select unknown device or unconfigurable device\n");
        return 1;
    }
    CScanBuffer scan;
    // The instruction scan covers the whole chain: the chosen device gets its select instruction,
    // the others bypass. Entry 0 goes in first because the first bits travel furthest, to the
    // device whose IDCODE also came out first.
    for (uint32_t i = 0; i < chain.count; ++i)
        AppendInstruction(*chain.entries[i].protocol, scan, static_cast<int32_t>(i) == index);
    std::vector<uint8_t> output = scan.OutputSpace();
    if (!m_layer.Shift(adapter->link, ScanPath::Instruction, scan.BitCount(), scan.Bytes().data(),
                       output.data(), TapEndState::RunTestIdle))
        return 2;
    if (m_layer.Clocks(adapter->link, CLOCKS_AFTER_SELECT) != 0)
        return 3;
    // Recorded only after both the scan and the clocks succeeded; on failure the states and
    // selected index keep their earlier values.
    for (uint32_t i = 0; i < chain.count; ++i)
        chain.entries[i].state = static_cast<int32_t>(i) == index ? ENTRY_SELECTED : ENTRY_BYPASS;
    chain.selected = index;
    return 0;
}

int32_t CJtagLibrary::Bypass(int32_t handle, int32_t index, int32_t mode)
{
    JtagAdapter* adapter = AdapterOf(handle);
    if (adapter == nullptr || index < 0 || static_cast<uint32_t>(index) >= adapter->chain.count)
        return 3;
    Chain& chain = adapter->chain;
    ChainEntry& entry = chain.entries[static_cast<uint32_t>(index)];
    if (mode == 0)
        return DeviceSelect(handle, index);
    // A mode other than 0 and 1 only reports the recorded state and scans nothing.
    if (mode != 1)
        return entry.state == ENTRY_BYPASS ? 1 : entry.state == ENTRY_SELECTED ? 0 : 3;
    // An unselected device has been given bypass already, so no scan is needed.
    if (chain.selected != index)
    {
        entry.state = ENTRY_BYPASS;
        return 0;
    }
    // Putting the selected device in bypass leaves the whole chain in bypass.
    CScanBuffer scan;
    for (uint32_t i = 0; i < chain.count; ++i)
    {
        // An unknown IR length would misalign the scan, so the method gives up before anything is
        // shifted.
        if (chain.entries[i].protocol == nullptr)
            return 1;
        AppendInstruction(*chain.entries[i].protocol, scan, false);
    }
    std::vector<uint8_t> output = scan.OutputSpace();
    if (!m_layer.Shift(adapter->link, ScanPath::Instruction, scan.BitCount(), scan.Bytes().data(),
                       output.data(), TapEndState::RunTestIdle))
        return 2;
    // Only this entry needs changing: at most one device is selected, and the others are marked as
    // bypass.
    entry.state = ENTRY_BYPASS;
    chain.selected = -1;
    return 0;
}

void CJtagLibrary::DumpChain(int32_t handle)
{
    JtagAdapter* adapter = AdapterOf(handle);
    if (adapter == nullptr)
        return;
    const Chain& chain = adapter->chain;
    m_diagnostics.Print(0, "Chain of %u devices, device %d selected\n", static_cast<unsigned>(chain.count),
                        static_cast<int>(chain.selected));
    for (uint32_t i = 0; i < chain.count; ++i)
    {
        const ChainEntry& entry = chain.entries[i];
        // An unrecognised device shows IR 0, meaning that its length is not known.
        m_diagnostics.Print(0, "%2u: %-24s %08lx IR %u %s\n", static_cast<unsigned>(i),
                            entry.name != nullptr ? entry.name : "(not recognised)",
                            static_cast<unsigned long>(entry.idcode),
                            static_cast<unsigned>(entry.protocol != nullptr ? entry.protocol->irLength : 0),
                            entry.state == ENTRY_SELECTED ? "selected" : "bypass");
    }
}

// A failed reselect leaves every IR in an unknown state, so the access fails instead of scanning.
bool CJtagLibrary::Reopen(JtagAdapter& adapter)
{
    // Answers true for an adapter that is open already, and false for one that the caller closed
    // or that will not open. In the last case the mark stays, so the next access tries again.
    if (adapter.link.IsOpen() || !adapter.closedByFailure || OpenRecord(adapter) != 0)
        return adapter.link.IsOpen();
    // Cleared before DeviceSelect, which would otherwise open the adapter a second time.
    adapter.closedByFailure = false;
    // The handle is recovered from the position in the table, so the adapter must be an element of
    // m_adapters, not a copy.
    const int32_t handle = static_cast<int32_t>(&adapter - m_adapters.data());
    if (adapter.chain.selected >= 0 && DeviceSelect(handle, adapter.chain.selected) != 0)
    {
        // Closing and marking it again makes the next access repeat the whole recovery. The
        // selected index is untouched, so the same device is tried.
        m_layer.Close(adapter.link);
        adapter.closedByFailure = true;
        return false;
    }
    return true;
}

// One path for both directions: value is the input of a write and the output of a read.
int32_t CJtagLibrary::Access(int32_t handle, uint32_t offset, uint32_t* value, bool write)
{
    JtagAdapter* adapter = AdapterOf(handle);
    if (adapter == nullptr || (!write && value == nullptr))
        return JTAG_ACCESS_FAILED;
    // A read that fails from here on leaves 0 in the caller's word instead of an old value.
    if (!write)
        *value = 0;
    if (!Reopen(*adapter))
        return JTAG_ACCESS_FAILED;
    CAccessSequence sequence(m_layer, m_diagnostics, *adapter);
    if (!sequence.SelectedReachable())
    {
        sequence.Fail();
        return JTAG_ACCESS_FAILED;
    }
    // Works on a copy, so a read result reaches the caller only after Run has succeeded.
    uint32_t data = write ? *value : 0;
    // Tested before Run, so an offset or value that is too wide is refused without starting the
    // access.
    if (!sequence.Fits(offset, data, write))
    {
        m_diagnostics.Print(1, "%s: cannot reach offset 0x%x with value 0x%x on the selected device\n",
                            write ? "jtagWrite" : "jtagRead", static_cast<unsigned>(offset),
                            static_cast<unsigned>(data));
        return JTAG_ACCESS_FAILED;
    }
    if (!sequence.Run(offset, data, write))
        return JTAG_ACCESS_FAILED;
    if (!write)
        *value = data;
    return JTAG_ACCESS_OK;
}

// Shifts the caller's bits as they are, without using the chain. The recorded selection is not
// updated, even after an instruction scan.
int32_t CJtagLibrary::RawShift(int32_t handle, ScanPath path, uint32_t bitCount, const uint32_t* dataOut,
                               uint32_t* dataIn, uint32_t inCapacity)
{
    JtagAdapter* adapter = AdapterOf(handle);
    // Rounds up without adding 31 first, which could wrap for a huge bitCount; 40 bits give 2
    // words.
    const uint32_t words = bitCount / 32 + (bitCount % 32 != 0 ? 1 : 0);
    // An array too small for the answer is refused before the scan, so the devices are not
    // disturbed by a call that fails here.
    if (adapter == nullptr || bitCount == 0 || words > MAX_LENGTH_WORDS || dataOut == nullptr ||
        (dataIn != nullptr && inCapacity < words))
        return JTAG_ACCESS_FAILED;
    CScanBuffer scan;
    // Only the last word may be partial: for 40 bits, 32 are taken from the first reversed word
    // and 8 from the second.
    for (uint32_t i = 0; i < words; ++i)
        scan.Append(Reverse32(dataOut[i]), i + 1 < words || bitCount % 32 == 0 ? 32 : bitCount % 32);
    std::vector<uint8_t> bytes = scan.OutputSpace();
    if (!m_layer.Shift(adapter->link, path, bitCount, scan.Bytes().data(), bytes.data(),
                       TapEndState::RunTestIdle))
        return JTAG_ACCESS_FAILED;
    CScanBuffer output(std::move(bytes), bitCount);
    for (uint32_t i = 0; dataIn != nullptr && i < words; ++i)
        dataIn[i] = Reverse32(static_cast<uint32_t>(output.Take(32)));
    return JTAG_ACCESS_OK;
}

// Needs no open link and does not check the offset; Execute does both. A full queue refuses the
// new record and keeps the earlier ones.
int32_t CJtagLibrary::Queue(int32_t handle, BlockKind kind, uint32_t offset, uint32_t value)
{
    JtagAdapter* adapter = AdapterOf(handle);
    if (adapter == nullptr)
        return JTAG_ACCESS_FAILED;
    if (adapter->sequence.size() == JtagAdapter::SEQUENCE_CAPACITY)
    {
        m_diagnostics.Print(0, "Exceeded record length\n");
        return JTAG_ACCESS_FAILED;
    }
    adapter->sequence.push_back({kind, offset, value});
    return JTAG_ACCESS_OK;
}

int32_t CJtagLibrary::Execute(int32_t handle, uint32_t capacity, uint32_t* values)
{
    JtagAdapter* adapter = AdapterOf(handle);
    if (adapter == nullptr || !Reopen(*adapter))
        return JTAG_ACCESS_FAILED;
    // Works on a copy, so the queue can be run again and the dummy read added below does not pile
    // up in it.
    std::vector<BlockRecord> records = adapter->sequence;
    // A sequence ending in a read gets a dummy read of the same offset behind it. It does not
    // count towards the room needed in values.
    if (!records.empty() && records.back().kind == BlockKind::Read)
        records.push_back({BlockKind::DummyRead, records.back().offset, 0});
    uint32_t reads = 0;
    CAccessSequence sequence(m_layer, m_diagnostics, *adapter);
    bool reachable = sequence.SelectedReachable();
    // The full list is checked before anything runs, so one record that does not fit stops the
    // sequence before its first access. Counting continues after a misfit, which keeps the printed
    // number complete.
    for (const BlockRecord& record : records)
    {
        reads += record.kind == BlockKind::Read ? 1 : 0;
        reachable = reachable && sequence.Fits(record.offset, record.value, record.kind == BlockKind::Write);
    }
    std::vector<uint32_t> read;
    // RunBlock stands last so that it runs only when the checks pass. A sequence without reads may
    // have null values.
    if (!reachable || (reads > 0 && (values == nullptr || capacity < reads)) ||
        !sequence.RunBlock(records, read))
    {
        m_diagnostics.Print(0, "jsBlockExecute failed: %x\n", static_cast<unsigned>(reads));
        return JTAG_ACCESS_FAILED;
    }
    // Copied only after the whole block succeeded; a failed run leaves the caller's array
    // untouched.
    std::copy(read.begin(), read.end(), values);
    return JTAG_ACCESS_OK;
}

// Needs an open link, because the levels are read from the adapter, while the directions come from
// its record.
int32_t CJtagLibrary::GpioDump(int32_t handle)
{
    JtagAdapter* adapter = AdapterOf(handle);
    if (adapter == nullptr || !adapter->link.IsOpen())
        return -1;
    for (uint32_t pin = 0; pin < AdapterRecord::GPIO_PINS; ++pin)
        m_diagnostics.Print(0, "GPIO %u: %s level %d\n", static_cast<unsigned>(pin),
                            adapter->link.outputs[pin] != 0 ? "output" : "input",
                            m_layer.GetGpio(adapter->link, pin));
    return 0;
}

// 0 is stored as 1. TCK is base / (2 * (1 + value)), so at the 60 MHz base the smallest setting
// gives 15 MHz. Adapters already open keep their clock until a TAP reset or reopening passes the
// new value on.
uint32_t CJtagLibrary::SetMinDutyCycle(uint32_t value)
{
    const uint32_t previous = m_minDutyCycle;
    m_minDutyCycle = value == 0 ? 1 : value;
    return previous;
}
