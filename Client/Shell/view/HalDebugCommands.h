#pragma once

#include <cstdint>
#include <string>

class CRioHal;

// The HAL Debug dialog's logic: single commands sent through the target-access object, with the
// fields the dialog shows. Numbers are typed in the edit fields' notation; a field that does not read
// stops its command before anything is sent.
class CHalDebugCommands
{
public:
    struct Access
    {
        std::string localPort = "0";
        std::string destId = "0";
        std::string hopCount = "0";
        std::string offset;
        std::string data;
        int32_t retVal = 0;
    };

    explicit CHalDebugCommands(CRioHal& hal) : m_hal(hal) {}

    // "Send Command" of GetNumLocalPorts.
    void SendGetNumLocalPorts();
    // "Send Command" of ConfigurationRead: one word; Data shows it as "0x%08x".
    bool SendConfigurationRead();
    // "Send Command" of ConfigurationWrite: one word.
    bool SendConfigurationWrite();
    // "Local": the host itself (destination ID FFFFFFFFh, hop count 0).
    static void SetLocal(Access& access);

    uint32_t numPorts = 0;
    int32_t numPortsRetVal = 0;
    Access read;
    Access write;

private:
    struct Address
    {
        uint8_t localPort;
        uint32_t destId;
        uint8_t hopCount;
        uint32_t offset;
    };
    static bool ReadAddress(const Access& access, const char* offsetName, Address& address);

    CRioHal& m_hal;
};
