#pragma once

#include <cstdint>

class CNetworkModel;
class CPEPrimitive;
class CRioHal;

// True for an IDT CPS Gen2 switch whose ports have a map (CpsGen2HasPortMap): the switches the lane
// and packet tools serve. False for nullptr.
bool CpsGen2Served(const CPEPrimitive* pe);

// One IDT CPS Gen2 switch as the lane tools reach it: its identity and maintenance address, every
// register access through the target-access object with its status returned.
class CCpsLaneTarget
{
public:
    CCpsLaneTarget(CRioHal& hal, uint16_t vendorID, uint16_t deviceID, uint32_t destID, uint8_t hopCount)
        : m_hal(&hal), m_vendorID(vendorID), m_deviceID(deviceID), m_destID(destID), m_hopCount(hopCount)
    {
    }

    // The address of pe: through the map's routing tables when they are in use and reach it, else by a
    // route programmed toward it with the all-ones ID. Failure shows "Unable to configure routing tables."
    static bool SetUp(CRioHal& hal, const CNetworkModel& model, const CPEPrimitive& pe, bool useRoutingTables,
                      CCpsLaneTarget& target);

    int32_t Read(uint32_t offset, uint32_t& value) const;
    int32_t Write(uint32_t offset, uint32_t value) const;
    // Read, set and clear bits, write back.
    int32_t Modify(uint32_t offset, uint32_t set, uint32_t clear) const;
    // A timed block read of count words stride apart: elapsedUs gets the time since reference, stamp the
    // new reference.
    int32_t TimedRead(uint32_t offset, uint32_t* words, uint32_t count, uint32_t stride, uint32_t reference,
                      uint32_t& elapsedUs, uint32_t& stamp) const;
    // The port of the switch that maintenance requests enter by: the one that carries the tool's access.
    int32_t IngressPort(uint32_t& port) const;

    CRioHal& Hal() const { return *m_hal; }
    uint16_t VendorID() const { return m_vendorID; }
    uint16_t DeviceID() const { return m_deviceID; }
    uint32_t DestID() const { return m_destID; }
    uint8_t HopCount() const { return m_hopCount; }

private:
    CRioHal* m_hal;
    uint16_t m_vendorID;
    uint16_t m_deviceID;
    uint32_t m_destID;
    uint8_t m_hopCount;
};
