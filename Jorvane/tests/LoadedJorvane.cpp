#include "LoadedJorvane.h"

#include <dlfcn.h>

namespace
{

template <typename Function>
void Resolve(void* handle, Function& function, const char* name)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
}

void Collect(void* context, const char* text)
{
    static_cast<std::vector<std::string>*>(context)->push_back(text);
}

} // namespace

CLoadedJorvane::CLoadedJorvane() : m_handle(dlopen(JORVANE_LIBRARY, RTLD_NOW | RTLD_LOCAL))
{
    if (m_handle == nullptr)
        return;
    Resolve(m_handle, Open, "jtagOpen");
    Resolve(m_handle, Close, "jtagClose");
    Resolve(m_handle, ClearChain, "jtagClearChain");
    Resolve(m_handle, AddChain, "jtagAddChain");
    Resolve(m_handle, AddDevice, "jtagAddDevice");
    Resolve(m_handle, SetDeviceList, "jtagSetDeviceList");
    Resolve(m_handle, Discover, "jtagDiscover");
    Resolve(m_handle, GetId, "jtagGetId");
    Resolve(m_handle, IdVersion, "jtagIdVersion");
    Resolve(m_handle, FindRLength, "jtagFindRLength");
    Resolve(m_handle, DeviceSelect, "jtagDeviceSelect");
    Resolve(m_handle, Bypass, "jtagBypass");
    Resolve(m_handle, GetDeviceNum, "jtagGetDeviceNum");
    Resolve(m_handle, GetDeviceName, "jtagGetDeviceName");
    Resolve(m_handle, DumpChain, "jtagDumpChain");
    Resolve(m_handle, Read, "jtagRead");
    Resolve(m_handle, Write, "jtagWrite");
    Resolve(m_handle, ShiftIR, "jtagShiftIR");
    Resolve(m_handle, ShiftDR, "jtagShiftDR");
    Resolve(m_handle, BlockWrite, "jtagBlockWrite");
    Resolve(m_handle, BlockRead, "jtagBlockRead");
    Resolve(m_handle, BlockDummyRead, "jtagBlockDummyRead");
    Resolve(m_handle, ClearSequence, "jtagClearSequence");
    Resolve(m_handle, Execute, "jtagExecute");
    Resolve(m_handle, GpioSet, "jtagGPIOSet");
    Resolve(m_handle, GpioGet, "jtagGPIOGet");
    Resolve(m_handle, GpioDump, "jtagGPIODump");
    Resolve(m_handle, GetDriverVersion, "jtagGetDriverVersion");
    Resolve(m_handle, SetMinDutyCycle, "jtagSetMinDutyCycle");
    Resolve(m_handle, GetMinDutyCycle, "jtagGetMinDutyCycle");
    Resolve(m_handle, SetDebugLevel, "jtagSetDebugLevel");
    Resolve(m_handle, SetDebugCallback, "jtagSetDebugCallback");
    Resolve(m_handle, InitComplete, "jtagInitComplete");
    Resolve(m_handle, HoseSetProtocol, "hoseSetProtocol");
}

CLoadedJorvane::~CLoadedJorvane()
{
    if (m_handle != nullptr)
        dlclose(m_handle);
}

void CLoadedJorvane::CaptureTexts()
{
    SetDebugCallback(&texts, &Collect);
}

bool CLoadedJorvane::SawText(const std::string& text) const
{
    for (const std::string& seen : texts)
        if (seen == text)
            return true;
    return false;
}
