#pragma once

// Register access to RapidIO switches, bridges and PHYs through their JTAG ports, over USB JTAG
// pods built on the FT2232H. The library keeps all state globally and is not thread-safe: call it
// from one thread at a time.
//
// Results: the register and sequence functions (jtagRead, jtagWrite, jtagShiftIR, jtagShiftDR, the
// block functions and jtagExecute) answer 100 for success and 0 for failure; the set-up functions
// answer 0 for success and a small positive code for failure. A handle that names no adapter fails
// (-1 for the set-up functions that answer codes, 0 for the register and sequence functions).
//
// Linux notes:
// - jtagGetDriverVersion never opens a USB device (opening one would detach the kernel's serial
//   driver from it). There is no separate FTDI driver here, so it answers the fixed compatibility
//   value JORVANE_DRIVER_COMPAT_VERSION, which meets the direct links' driver-version gate.
// - TCK runs at base / (2 * (1 + minimum duty cycle)). The base is the user setting "TckBaseMHz" in
//   the section "JTAG" of the suite's settings: 60 for the 60 MHz base, anything else (and the
//   default) for the slow 12 MHz base.
// - JORVANE_ADAPTER=sim in the environment makes jtagOpen use the simulated adapter
//   (libjorvane_sim.so beside this library) instead of libftdi1.

#include <stdint.h>

#define JORVANE_DRIVER_COMPAT_VERSION 0x00020814u

#define JTAG_ACCESS_OK 100
#define JTAG_ACCESS_FAILED 0

#ifdef __cplusplus
extern "C"
{
#endif

    typedef void (*JtagDebugCallback)(void* context, const char* text);

    // locationId -1 takes the first supported adapter. 0 opened, 3 could not be opened, 4 no supported
    // adapter, 5 none at that location; *handle is -1 on failure.
    int32_t jtagOpen(int32_t locationId, int32_t* handle);
    // -1 for a handle outside 0-4, else 0.
    int32_t jtagClose(int32_t handle);

    int32_t jtagClearChain(int32_t handle);
    // name NULL adds an unknown device of that IR length (bypass only). 0 added, 1 no device of that
    // name, 2 the chain is full (20 entries), 3 no record left for an unknown device.
    int32_t jtagAddChain(int32_t handle, uint32_t irLength, const char* name);
    // A device known only by its IDCODE (bits 27..0 are kept) and IR length. 0 added, 1 that IDCODE is
    // known already, 2 no free row.
    int32_t jtagAddDevice(int32_t ignored, const char* name, uint32_t idcode, uint32_t irLength);
    int32_t jtagSetDeviceList(int32_t handle, const char* name);
    // The device count; -1 when more than 20 devices answered (the chain is then left empty), -2 when a
    // device was not recognised or ids could not hold every IDCODE (the chain still holds them all).
    int32_t jtagDiscover(int32_t handle, uint32_t* ids, uint32_t capacity);
    int32_t jtagGetId(int32_t handle, uint32_t* ids, uint32_t capacity);
    void jtagIdVersion(uint32_t idcode, uint32_t* id, uint32_t* version);
    // ir 1 measures the instruction path, 0 the data path; -1 when longer than maxBits allows.
    int32_t jtagFindRLength(int32_t handle, int32_t ir, uint32_t maxBits);

    // 0 selected; 1 unknown or unconfigurable device (or a chain device whose IR length is not known);
    // 2 the IR shift failed; 3 the clocks failed.
    int32_t jtagDeviceSelect(int32_t handle, int32_t index);
    // mode 1 bypass, 0 select; any other mode asks: 1 bypass, 0 selected, 3 other.
    int32_t jtagBypass(int32_t handle, int32_t index, int32_t mode);
    int32_t jtagGetDeviceNum(int32_t handle);
    // The entry's name; "" when it has none or the index is outside the chain.
    const char* jtagGetDeviceName(int32_t handle, int32_t index);
    void jtagDumpChain(int32_t handle);

    // A device answering not-ready or error, and an offset or value too wide for the device's fields,
    // fail the access.
    int32_t jtagRead(int32_t handle, uint32_t offset, uint32_t* value);
    int32_t jtagWrite(int32_t handle, uint32_t offset, uint32_t value);

    // Raw scans of bitCount bits; each 32-bit word is bit-reversed before it is shifted and after it is
    // read. dataIn may be NULL; otherwise it must hold inCapacity >= (bitCount + 31) / 32 words.
    int32_t jtagShiftIR(int32_t handle, uint32_t bitCount, const uint32_t* dataOut, uint32_t* dataIn,
                        uint32_t inCapacity);
    int32_t jtagShiftDR(int32_t handle, uint32_t bitCount, const uint32_t* dataOut, uint32_t* dataIn,
                        uint32_t inCapacity);

    // A command sequence of at most 512 records, run against the selected device by jtagExecute, which
    // stores one value per read record into values (capacity words).
    int32_t jtagBlockWrite(int32_t handle, uint32_t offset, uint32_t value);
    int32_t jtagBlockRead(int32_t handle, uint32_t offset);
    int32_t jtagBlockDummyRead(int32_t handle, uint32_t offset);
    int32_t jtagClearSequence(int32_t handle);
    int32_t jtagExecute(int32_t handle, uint32_t capacity, uint32_t* values);

    // Pins 0-7; -1 for an invalid pin or a failure. jtagGPIOGet answers the level.
    int32_t jtagGPIOSet(int32_t handle, int32_t pin, int32_t value);
    int32_t jtagGPIOGet(int32_t handle, int32_t pin);
    int32_t jtagGPIODump(int32_t handle);

    int32_t jtagGetDriverVersion(uint32_t* version);
    uint32_t jtagSetMinDutyCycle(int32_t ignored, uint32_t value);
    uint32_t jtagGetMinDutyCycle(int32_t ignored);
    int32_t jtagSetDebugLevel(int32_t level);
    void jtagSetDebugCallback(void* context, JtagDebugCallback function);
    int32_t jtagInitComplete(void);
    int32_t hoseSetProtocol(void);

#ifdef __cplusplus
}
#endif
