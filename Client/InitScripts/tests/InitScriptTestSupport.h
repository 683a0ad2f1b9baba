#pragma once

#include "MapTestSupport.h"
#include "TestLibrary.h"

// The test register library for endpoints of device 2 only.
class EndpointLibrary : public CTestLibrary
{
public:
    const CRegisterInfo* GetRegisterLibrary(uint16_t device, uint16_t vendor, bool isSwitch) override
    {
        return device == 2 ? CTestLibrary::GetRegisterLibrary(device, vendor, isSwitch) : nullptr;
    }
};

// A PE of the map with its identity and name, using a destination ID.
inline CPEPrimitive& AddNamedPE(CPEList& pes, uint32_t type, uint16_t id, int32_t ports, uint16_t vendor,
                                uint16_t device, const char* name)
{
    CPEPrimitive& pe = AddPE(pes, type, id, ports);
    pe.VendorID = vendor;
    pe.DeviceID = device;
    pe.CommonName = name;
    pe.UsesDestID = true;
    return pe;
}
