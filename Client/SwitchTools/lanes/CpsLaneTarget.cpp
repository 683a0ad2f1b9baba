#include "CpsLaneTarget.h"

#include "CpsGen2PortMap.h"
#include "CpsRegisters.h"
#include "NetworkModel.h"
#include "RioHal.h"
#include "RioRegisters.h"
#include "SwitchAddress.h"

namespace
{
constexpr uint32_t kPriority = 2;
constexpr uint32_t kIngressPortMask = 0xFF;
} // namespace

bool CpsGen2Served(const CPEPrimitive* pe)
{
    return pe && pe->VendorID == CpsReg::Vendor && CpsGen2HasPortMap(pe->DeviceID);
}

bool CCpsLaneTarget::SetUp(CRioHal& hal, const CNetworkModel& model, const CPEPrimitive& pe,
                           bool useRoutingTables, CCpsLaneTarget& target)
{
    uint32_t destID = 0;
    uint32_t hops = 0;
    const CPEPrimitive* host = model.ActivePEs.GetConnectedHost();
    bool found =
        useRoutingTables && host &&
        CRioHal::FindRouteToPE(*host, pe, model.ActivePEs, model.ActiveConnections, destID, hops, false) == 0;
    if (!found)
    {
        SwitchAddress address;
        if (!address.Program(hal, model, pe, "Unable to configure routing tables.\n"))
            return false;
        destID = address.DestID;
        hops = address.HopCount;
    }
    target = CCpsLaneTarget(hal, pe.VendorID, pe.DeviceID, destID, static_cast<uint8_t>(hops));
    return true;
}

int32_t CCpsLaneTarget::Read(uint32_t offset, uint32_t& value) const
{
    return m_hal->MaintRead(0, m_destID, m_hopCount, offset, &value, 1, 4, kPriority);
}

int32_t CCpsLaneTarget::Write(uint32_t offset, uint32_t value) const
{
    return m_hal->MaintWrite(0, m_destID, m_hopCount, offset, &value, 1, 4, kPriority);
}

int32_t CCpsLaneTarget::Modify(uint32_t offset, uint32_t set, uint32_t clear) const
{
    uint32_t value = 0;
    const int32_t status = Read(offset, value);
    return status != 0 ? status : Write(offset, (value & ~clear) | set);
}

int32_t CCpsLaneTarget::TimedRead(uint32_t offset, uint32_t* words, uint32_t count, uint32_t stride,
                                  uint32_t reference, uint32_t& elapsedUs, uint32_t& stamp) const
{
    return m_hal->MaintRead(0, m_destID, m_hopCount, offset, words, count, stride, kPriority, true, reference,
                            &elapsedUs, &stamp);
}

int32_t CCpsLaneTarget::IngressPort(uint32_t& port) const
{
    uint32_t info = 0;
    const int32_t status = Read(RioReg::SwitchPortInformation, info);
    port = info & kIngressPortMask;
    return status;
}
