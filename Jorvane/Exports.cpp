// The library's exported functions: each passes its arguments to the one library state.
#include "Jorvane.h"
#include "JtagLibrary.h"

// C linkage keeps the names unmangled, so a C program or a lookup by name finds them; default
// visibility exports them even when the library is built with hidden symbols.
#define JORVANE_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

// The instance is built on the first exported call and shared by the callers in the process, which
// is why handles and settings carry over between calls.
CJtagLibrary& Library()
{
    return CJtagLibrary::Instance();
}

} // namespace

JORVANE_EXPORT int32_t jtagOpen(int32_t locationId, int32_t* handle)
{
    return Library().Open(locationId, handle);
}

JORVANE_EXPORT int32_t jtagClose(int32_t handle)
{
    return Library().Close(handle);
}

// Drops the library's description of the chain without scanning anything, so the devices keep the
// instructions they hold. Records taken for unknown devices become free again.
JORVANE_EXPORT int32_t jtagClearChain(int32_t handle)
{
    JtagAdapter* adapter = Library().AdapterOf(handle);
    if (adapter == nullptr)
        return -1;
    adapter->chain.Clear();
    return 0;
}

JORVANE_EXPORT int32_t jtagAddChain(int32_t handle, uint32_t irLength, const char* name)
{
    return Library().AddChain(handle, irLength, name);
}

// The handle is ignored because the device table belongs to the library, not to one adapter: a
// device added here can be named in the chain of another adapter.
JORVANE_EXPORT int32_t jtagAddDevice(int32_t, const char* name, uint32_t idcode, uint32_t irLength)
{
    return Library().AddDevice(name, idcode, irLength);
}

JORVANE_EXPORT int32_t jtagSetDeviceList(int32_t handle, const char* name)
{
    return Library().SetDeviceList(handle, name);
}

JORVANE_EXPORT int32_t jtagDiscover(int32_t handle, uint32_t* ids, uint32_t capacity)
{
    return Library().Discover(handle, ids, capacity);
}

JORVANE_EXPORT int32_t jtagGetId(int32_t handle, uint32_t* ids, uint32_t capacity)
{
    return Library().GetId(handle, ids, capacity);
}

// Splits an IDCODE without touching an adapter. The top four bits are the version, so 0x3xxxxxxx
// gives version 3. Either pointer may be null when only the other half is wanted.
JORVANE_EXPORT void jtagIdVersion(uint32_t idcode, uint32_t* id, uint32_t* version)
{
    if (id != nullptr)
        *id = idcode & CDeviceTable::ID_MASK;
    if (version != nullptr)
        *version = idcode >> 28;
}

// Only ir equal to 1 measures the instruction path; another value, 2 for example, measures the
// data path.
JORVANE_EXPORT int32_t jtagFindRLength(int32_t handle, int32_t ir, uint32_t maxBits)
{
    return Library().FindRLength(handle, ir == 1, maxBits);
}

JORVANE_EXPORT int32_t jtagDeviceSelect(int32_t handle, int32_t index)
{
    return Library().DeviceSelect(handle, index);
}

JORVANE_EXPORT int32_t jtagBypass(int32_t handle, int32_t index, int32_t mode)
{
    return Library().Bypass(handle, index, mode);
}

// -1 means either a bad handle or that no device is selected, which is also the state after a TAP
// reset.
JORVANE_EXPORT int32_t jtagGetDeviceNum(int32_t handle)
{
    JtagAdapter* adapter = Library().AdapterOf(handle);
    return adapter != nullptr ? adapter->chain.selected : -1;
}

// The answer is never null. The text belongs to the library, so the caller must not free it. The
// negative test comes before the cast, which would turn -1 into a huge index.
JORVANE_EXPORT const char* jtagGetDeviceName(int32_t handle, int32_t index)
{
    JtagAdapter* adapter = Library().AdapterOf(handle);
    if (adapter == nullptr || index < 0 || static_cast<uint32_t>(index) >= adapter->chain.count)
        return "";
    const char* name = adapter->chain.entries[static_cast<uint32_t>(index)].name;
    return name != nullptr ? name : "";
}

JORVANE_EXPORT void jtagDumpChain(int32_t handle)
{
    Library().DumpChain(handle);
}

JORVANE_EXPORT int32_t jtagRead(int32_t handle, uint32_t offset, uint32_t* value)
{
    return Library().Access(handle, offset, value, false);
}

// Access takes a pointer for both directions; a write hands it the address of this function's own
// copy.
JORVANE_EXPORT int32_t jtagWrite(int32_t handle, uint32_t offset, uint32_t value)
{
    return Library().Access(handle, offset, &value, true);
}

JORVANE_EXPORT int32_t jtagShiftIR(int32_t handle, uint32_t bitCount, const uint32_t* dataOut,
                                   uint32_t* dataIn, uint32_t inCapacity)
{
    return Library().RawShift(handle, ScanPath::Instruction, bitCount, dataOut, dataIn, inCapacity);
}

JORVANE_EXPORT int32_t jtagShiftDR(int32_t handle, uint32_t bitCount, const uint32_t* dataOut,
                                   uint32_t* dataIn, uint32_t inCapacity)
{
    return Library().RawShift(handle, ScanPath::Data, bitCount, dataOut, dataIn, inCapacity);
}

// Only queues the record. Nothing reaches the device before jtagExecute, which also checks whether
// offset and value fit.
JORVANE_EXPORT int32_t jtagBlockWrite(int32_t handle, uint32_t offset, uint32_t value)
{
    return Library().Queue(handle, BlockKind::Write, offset, value);
}

JORVANE_EXPORT int32_t jtagBlockRead(int32_t handle, uint32_t offset)
{
    return Library().Queue(handle, BlockKind::Read, offset, 0);
}

// A dummy read is not counted as a read by Execute, so it needs no room in the caller's values.
JORVANE_EXPORT int32_t jtagBlockDummyRead(int32_t handle, uint32_t offset)
{
    return Library().Queue(handle, BlockKind::DummyRead, offset, 0);
}

// jtagExecute leaves the queue as it was, so a caller must clear it before building a new
// sequence; otherwise the old records run again in front of the new ones.
JORVANE_EXPORT int32_t jtagClearSequence(int32_t handle)
{
    JtagAdapter* adapter = Library().AdapterOf(handle);
    if (adapter == nullptr)
        return JTAG_ACCESS_FAILED;
    adapter->sequence.clear();
    return JTAG_ACCESS_OK;
}

JORVANE_EXPORT int32_t jtagExecute(int32_t handle, uint32_t capacity, uint32_t* values)
{
    return Library().Execute(handle, capacity, values);
}

// A level other than 0 counts as 1. A negative pin is refused before the cast to unsigned.
JORVANE_EXPORT int32_t jtagGPIOSet(int32_t handle, int32_t pin, int32_t value)
{
    JtagAdapter* adapter = Library().AdapterOf(handle);
    if (adapter == nullptr || pin < 0 ||
        !Library().Layer().SetGpio(adapter->link, static_cast<uint32_t>(pin), value != 0 ? 1 : 0))
        return -1;
    return 0;
}

JORVANE_EXPORT int32_t jtagGPIOGet(int32_t handle, int32_t pin)
{
    JtagAdapter* adapter = Library().AdapterOf(handle);
    if (adapter == nullptr || pin < 0)
        return -1;
    return Library().Layer().GetGpio(adapter->link, static_cast<uint32_t>(pin));
}

JORVANE_EXPORT int32_t jtagGPIODump(int32_t handle)
{
    return Library().GpioDump(handle);
}

JORVANE_EXPORT int32_t jtagGetDriverVersion(uint32_t* version)
{
    if (version == nullptr)
        return -2;
    *version = JORVANE_DRIVER_COMPAT_VERSION;
    return 0;
}

// Answers the previous value. The setting is shared by the adapters and reaches an open one at its
// next TAP reset or reopening.
JORVANE_EXPORT uint32_t jtagSetMinDutyCycle(int32_t, uint32_t value)
{
    return Library().SetMinDutyCycle(value);
}

JORVANE_EXPORT uint32_t jtagGetMinDutyCycle(int32_t)
{
    return Library().MinDutyCycle();
}

JORVANE_EXPORT int32_t jtagSetDebugLevel(int32_t level)
{
    return Library().Diagnostics().SetLevel(level);
}

JORVANE_EXPORT void jtagSetDebugCallback(void* context, JtagDebugCallback function)
{
    Library().Diagnostics().SetCallback(context, function);
}

// There is no set-up phase to wait for, so the answer is fixed.
JORVANE_EXPORT int32_t jtagInitComplete(void)
{
    return 1;
}

// Changes no state: it prints a message at level 0 and still answers 0, so a caller that tests the
// result carries on.
JORVANE_EXPORT int32_t hoseSetProtocol(void)
{
    Library().Diagnostics().Print(0, "%s: functionality no longer available", "hoseSetProtocol");
    return 0;
}
