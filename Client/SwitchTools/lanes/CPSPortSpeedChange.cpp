#include "CPSPortSpeedChange.h"

#include "Clock.h"
#include "CpsGen2Lanes.h"
#include "CpsGen2PortMap.h"
#include "CpsRegisters.h"
#include "LaneSpeedCodes.h"
#include "LaneToolsGuard.h"
#include "RioHal.h"
#include "StatusCodes.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

namespace
{
constexpr uint32_t kEnableSettleMs = 50;

const CpsGen2LaneSpeed* SpeedOf(uint32_t mhz)
{
    for (const CpsGen2LaneSpeed& speed : kCpsGen2LaneSpeeds)
        if (speed.ulMHz == mhz)
            return &speed;
    return nullptr;
}
} // namespace

std::string CCPSPortSpeedChange::SpeedText(uint32_t mhz)
{
    return LaneSpeedText(mhz, "Invalid");
}

int32_t CCPSPortSpeedChange::Change(uint32_t port, uint32_t mhz)
{
    m_declined = false;
    m_affected.clear();
    uint32_t current = 0;
    if (const int32_t status =
            m_target.Hal().GetPortSpeedMHz(m_target.VendorID(), m_target.DeviceID(), 0, m_target.DestID(),
                                           m_target.HopCount(), static_cast<uint8_t>(port), current))
        return status;
    if (current == mhz)
        return 0;
    if (!CpsGen2Is1616(m_target.DeviceID()))
        return Change1848(port, mhz);
    m_affected = {port};
    if (!CLaneToolsGuard(m_target).MayCut(m_affected, "change the speed of"))
        return m_declined = true, 0;
    return m_target.Hal().SetPortSpeedMHz(m_target.VendorID(), m_target.DeviceID(), 0, m_target.DestID(),
                                          m_target.HopCount(), static_cast<uint8_t>(port), mhz);
}

int32_t CCPSPortSpeedChange::Change1848(uint32_t port, uint32_t mhz)
{
    const CpsGen2LaneSpeed* speed = SpeedOf(mhz);
    uint32_t config = 0;
    int32_t status = speed ? m_target.Read(CpsReg::Gen2QuadConfig, config) : TW_ERR_INVALID_PARAMETER;
    CpsGen2PortMap map{};
    if (status == 0 && (!BuildCpsGen2PortMap(m_target.DeviceID(), config, &map) || port >= kCpsGen2MaxPorts ||
                        !map.aPorts[port].bPresent))
        status = TW_ERR_NOT_SUPPORTED_FOR_PE;
    uint32_t pllValue = 0;
    const uint32_t pll = status == 0 ? map.aPorts[port].ucPll : 0;
    if (status == 0)
        status = m_target.Read(CpsReg::Gen2Pll(pll), pllValue);
    if (status != 0)
        return status;
    const bool pllChange = (pllValue & CpsReg::Gen2PllSelect) != speed->ulPllSelect;
    const CpsGen2Port& place = map.aPorts[port];
    m_affected = {port};
    // A port of fewer than four lanes shares its PLL with others, which change with it.
    if (pllChange && place.ucLastLane - place.ucFirstLane + 1 < 4)
        for (uint32_t p = 0; p < kCpsGen2MaxPorts; ++p)
            if (p != port && map.aPorts[p].bPresent && map.aPorts[p].ucPll == pll)
                m_affected.push_back(p);
    if ((m_affected.size() > 1 && !ConfirmOthers(port)) ||
        !CLaneToolsGuard(m_target).MayCut(m_affected, "change the speed of"))
        return m_declined = true, 0;
    return ApplyToPorts(pll, pllChange, speed->ulPllSelect, speed->ulLaneRate, config);
}

bool CCPSPortSpeedChange::ConfirmOthers(uint32_t port) const
{
    std::string text = "The following other ports will be affected by this port speed change:\n";
    for (uint32_t p : m_affected)
        if (p != port)
            text += StringPrintf("\n%u", p);
    text += "\n\nIf you continue, the new speed will be applied to these other ports as well.";
    text += "\n\nPress OK to apply the speed change to all related ports.\nPress Cancel to abort the change.";
    return GetUserPrompt().MessageBox(text, "Port Speed Conflict", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

int32_t CCPSPortSpeedChange::ApplyToPorts(uint32_t pll, bool pllChange, uint32_t rateClass, uint32_t laneRate,
                                          uint32_t config)
{
    CpsGen2PortMap map{};
    BuildCpsGen2PortMap(m_target.DeviceID(), config, &map);
    std::vector<bool> enabled;
    int32_t status = 0;
    for (uint32_t p : m_affected)
    {
        uint32_t control = 0;
        if ((status = m_target.Read(CpsLaneReg::PortControl(p), control)) != 0 ||
            (status = m_target.Write(CpsLaneReg::PortControl(p), control | CpsLaneReg::CtlPortDisable)) != 0)
            return status;
        enabled.push_back(!(control & CpsLaneReg::CtlPortDisable));
    }
    if (pllChange &&
        (status = m_target.Modify(CpsReg::Gen2Pll(pll), rateClass, CpsReg::Gen2PllSelect & ~rateClass)) != 0)
        return status;
    for (uint32_t p : m_affected)
        for (uint32_t l = map.aPorts[p].ucFirstLane; l <= map.aPorts[p].ucLastLane; ++l)
            if ((status = m_target.Modify(CpsLaneReg::LaneControl(l), laneRate << CpsReg::Gen2LaneRateShift,
                                          CpsReg::Gen2LaneRateMask)) != 0)
                return status;
    for (uint32_t p : m_affected)
        if (pllChange &&
            (status = m_target.Write(CpsReg::Gen2DeviceReset, CpsReg::Gen2ResetGo |
                                                                  (1u << (CpsReg::Gen2ResetPllShift + pll)) |
                                                                  (1u << p))) != 0)
            return status;
    for (size_t i = 0; i < m_affected.size(); ++i)
    {
        if (!enabled[i])
            continue;
        if ((status =
                 m_target.Modify(CpsLaneReg::PortControl(m_affected[i]), 0, CpsLaneReg::CtlPortDisable)) != 0)
            return status;
        GetClock().SleepMs(kEnableSettleMs);
    }
    return 0;
}
