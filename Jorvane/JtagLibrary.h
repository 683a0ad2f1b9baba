/*
 * Gathers adapter, chain, device and scan operations in one class whose public calls name an
 * adapter by an integer handle. Results go back through pointers the caller supplies, and the id,
 * value and raw scan buffers come with a capacity in words or entries. The private helpers take a
 * JtagAdapter reference instead of a handle, so the lookup has to be done before they are reached.
 * The calls share the member tables, which live as long as the object.
 */
#pragma once

#include "AdapterLayer.h"
#include "DeviceTable.h"
#include "Diagnostics.h"
#include "JtagAdapter.h"

#include <array>
#include <cstdint>

// A forward declaration is enough because this header uses the driver only by reference.
class IFtdiDriver;

// All state of the library: the adapter table with each adapter's chain, the device table, the
// records of unknown devices and the settings. The exported functions are thin calls into it.
class CJtagLibrary
{
public:
    // Taken from the adapter layer so that the table here and the layer's capacity cannot drift
    // apart.
    static constexpr uint32_t ADAPTERS = CAdapterLayer::CAPACITY;
    static constexpr uint32_t UNKNOWN_RECORDS = 10;
    static constexpr uint32_t ID_SCAN_WORDS = 25; // room for more devices than a chain may hold

    static CJtagLibrary& Instance();

    // Public beside Instance, so a separate object with its own tables and settings can also be
    // built.
    CJtagLibrary() : m_layer(m_diagnostics) {}

    CDiagnostics& Diagnostics() { return m_diagnostics; }
    const CAdapterLayer& Layer() const { return m_layer; }

    // The adapter of a handle 0-4 that was enumerated, or none.
    JtagAdapter* AdapterOf(int32_t handle);

    int32_t Open(int32_t locationId, int32_t* handle);
    int32_t Close(int32_t handle);
    int32_t AddChain(int32_t handle, uint32_t irLength, const char* name);
    int32_t AddDevice(const char* name, uint32_t idcode, uint32_t irLength);
    int32_t SetDeviceList(int32_t handle, const char* name);
    int32_t Discover(int32_t handle, uint32_t* ids, uint32_t capacity);
    int32_t GetId(int32_t handle, uint32_t* ids, uint32_t capacity);
    int32_t FindRLength(int32_t handle, bool instructionPath, uint32_t maxBits);
    int32_t DeviceSelect(int32_t handle, int32_t index);
    int32_t Bypass(int32_t handle, int32_t index, int32_t mode);
    void DumpChain(int32_t handle);
    int32_t Access(int32_t handle, uint32_t offset, uint32_t* value, bool write);
    int32_t RawShift(int32_t handle, ScanPath path, uint32_t bitCount, const uint32_t* dataOut,
                     uint32_t* dataIn, uint32_t inCapacity);
    int32_t Queue(int32_t handle, BlockKind kind, uint32_t offset, uint32_t value);
    int32_t Execute(int32_t handle, uint32_t capacity, uint32_t* values);
    int32_t GpioDump(int32_t handle);

    uint32_t SetMinDutyCycle(uint32_t value);
    uint32_t MinDutyCycle() const { return m_minDutyCycle; }

private:
    void MergeEnumerated(IFtdiDriver& driver);
    int32_t OpenRecord(JtagAdapter& adapter);
    int32_t ResetTap(JtagAdapter& adapter);
    bool Reopen(JtagAdapter& adapter);
    bool ShiftIdPattern(JtagAdapter& adapter, ScanPath path, uint32_t bits, bool ones, TapEndState end,
                        CScanBuffer& output);
    void BindEntry(ChainEntry& entry, uint32_t idcode, bool& recognised) const;
    void PrintVersions(const IFtdiDriver& driver) const;
    AccessProtocol* FreeUnknownRecord();

    // Must stay declared before m_layer: members are constructed in declaration order, and
    // m_layer's constructor is given this object.
    CDiagnostics m_diagnostics;
    CAdapterLayer m_layer;
    CDeviceTable m_devices;
    // A fixed array never moves its elements, so a JtagAdapter pointer or reference into it holds
    // for the life of the library object.
    std::array<JtagAdapter, ADAPTERS> m_adapters;
    std::array<AccessProtocol, UNKNOWN_RECORDS> m_unknown;
    uint32_t m_minDutyCycle = 2;
};
