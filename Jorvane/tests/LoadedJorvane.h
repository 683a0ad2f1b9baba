#pragma once

#include "Jorvane.h"

#include <string>
#include <vector>

// The library as a direct link loads it: dlopen of libjorvane.so.1 and its functions by name. Each
// load is a fresh copy of the library's state.
class CLoadedJorvane
{
public:
    CLoadedJorvane();
    ~CLoadedJorvane();
    CLoadedJorvane(const CLoadedJorvane&) = delete;
    CLoadedJorvane& operator=(const CLoadedJorvane&) = delete;

    bool Loaded() const { return m_handle != nullptr; }
    // Collects every diagnostic text from now on.
    void CaptureTexts();
    bool SawText(const std::string& text) const;

    decltype(&::jtagOpen) Open = nullptr;
    decltype(&::jtagClose) Close = nullptr;
    decltype(&::jtagClearChain) ClearChain = nullptr;
    decltype(&::jtagAddChain) AddChain = nullptr;
    decltype(&::jtagAddDevice) AddDevice = nullptr;
    decltype(&::jtagSetDeviceList) SetDeviceList = nullptr;
    decltype(&::jtagDiscover) Discover = nullptr;
    decltype(&::jtagGetId) GetId = nullptr;
    decltype(&::jtagIdVersion) IdVersion = nullptr;
    decltype(&::jtagFindRLength) FindRLength = nullptr;
    decltype(&::jtagDeviceSelect) DeviceSelect = nullptr;
    decltype(&::jtagBypass) Bypass = nullptr;
    decltype(&::jtagGetDeviceNum) GetDeviceNum = nullptr;
    decltype(&::jtagGetDeviceName) GetDeviceName = nullptr;
    decltype(&::jtagDumpChain) DumpChain = nullptr;
    decltype(&::jtagRead) Read = nullptr;
    decltype(&::jtagWrite) Write = nullptr;
    decltype(&::jtagShiftIR) ShiftIR = nullptr;
    decltype(&::jtagShiftDR) ShiftDR = nullptr;
    decltype(&::jtagBlockWrite) BlockWrite = nullptr;
    decltype(&::jtagBlockRead) BlockRead = nullptr;
    decltype(&::jtagBlockDummyRead) BlockDummyRead = nullptr;
    decltype(&::jtagClearSequence) ClearSequence = nullptr;
    decltype(&::jtagExecute) Execute = nullptr;
    decltype(&::jtagGPIOSet) GpioSet = nullptr;
    decltype(&::jtagGPIOGet) GpioGet = nullptr;
    decltype(&::jtagGPIODump) GpioDump = nullptr;
    decltype(&::jtagGetDriverVersion) GetDriverVersion = nullptr;
    decltype(&::jtagSetMinDutyCycle) SetMinDutyCycle = nullptr;
    decltype(&::jtagGetMinDutyCycle) GetMinDutyCycle = nullptr;
    decltype(&::jtagSetDebugLevel) SetDebugLevel = nullptr;
    decltype(&::jtagSetDebugCallback) SetDebugCallback = nullptr;
    decltype(&::jtagInitComplete) InitComplete = nullptr;
    decltype(&::hoseSetProtocol) HoseSetProtocol = nullptr;

    std::vector<std::string> texts;

private:
    void* m_handle = nullptr;
};
