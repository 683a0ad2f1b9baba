#include "CPSQuadConfigGridLogic.h"

#include "CPSPortSpeedChange.h"
#include "CpsGen2Lanes.h"
#include "CpsGen2PortMap.h"
#include "CpsRegisters.h"
#include "LaneToolsGuard.h"
#include "NetworkModel.h"
#include "RioHal.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

namespace
{
constexpr const char* kYesNo = "N\nY\n";
constexpr uint32_t kOverrideValues[] = {0, 2, 3, 5, 6, 7};
constexpr const char* kOverrideOptions =
    "No override\nForce single-lane port\nForce single-lane port, lane R\n"
    "2x mode enabled, 4x mode disabled\n4x mode enabled, 2x mode disabled\n"
    "2x and 4x modes enabled\n";
// Error and Status bits that a write of 1 clears: written back as 0 so an edit keeps them.
constexpr uint32_t kStatusWriteOneToClear = 0x07120214;

std::string OverrideText(uint32_t value, uint32_t lanes)
{
    switch (value)
    {
    case 0:
        return "No override";
    case 2:
        return "1X, lane 0";
    case 3:
        return lanes == 4 ? "1x, lane 2" : "1x, lane 1";
    case 5:
        return "1x/2x port";
    case 6:
        return "1x/4x port";
    case 7:
        return "1x/2x/4x port";
    default:
        return "Invalid";
    }
}

const char* YesNo(bool yes)
{
    return yes ? "Y" : "N";
}

std::vector<std::string> Split(const std::string& options)
{
    std::vector<std::string> items;
    for (size_t at = 0, end = 0; (end = options.find('\n', at)) != std::string::npos; at = end + 1)
        items.push_back(options.substr(at, end - at));
    return items;
}
} // namespace

CCPSQuadConfigGridLogic::CCPSQuadConfigGridLogic(CRioHal& hal, CNetworkModel& model, const bool& connected,
                                                 bool useRoutingTables)
    : m_hal(hal), m_model(model), m_connected(connected), m_useRoutingTables(useRoutingTables)
{
}

const std::array<const char*, CCPSQuadConfigGridLogic::kColumns>& CCPSQuadConfigGridLogic::Headings()
{
    static const std::array<const char*, kColumns> headings = {"Quad\nConfig",
                                                               "Port#",
                                                               "Port\nWidth",
                                                               "Port\nWidth\nOverride",
                                                               "Port\nStatus",
                                                               "Port\nEnable",
                                                               "Port\nLockout",
                                                               "Input\nEnable",
                                                               "Output\nEnable",
                                                               "IDLE2\nEnable",
                                                               "Enable\nTxFlowCtrl",
                                                               "Flow\nControl\nMode",
                                                               "Idle\nSeq\nIn Use",
                                                               "PLL#",
                                                               "Lane(s)",
                                                               "Port\nSpeed"};
    return headings;
}

bool CCPSQuadConfigGridLogic::SetTarget(int32_t pe)
{
    const CPEPrimitive* p = m_model.ActivePEs.FindByID(pe);
    if (!CpsGen2Served(p))
        return false;
    m_pe = pe;
    m_deviceID = p->DeviceID;
    m_rows.clear();
    m_target.reset();
    return true;
}

bool CCPSQuadConfigGridLogic::Is1616() const
{
    return CpsGen2Is1616(m_deviceID);
}

std::string CCPSQuadConfigGridLogic::Title() const
{
    return StringPrintf("Enhanced Feature - Port/Lane Mapping and Control - Node %d", m_pe + 1);
}

std::string CCPSQuadConfigGridLogic::Options(int column) const
{
    switch (column)
    {
    case kQuadConfig:
        return m_deviceID == CpsReg::Dev0377 ? "0\n1\n3\n" : "0\n1\n2\n3\n";
    case kOverride:
        return kOverrideOptions;
    case kEnable:
    case kLockout:
    case kInputEnable:
    case kOutputEnable:
    case kIdle2Enable:
    case kTxFlowControl:
        return kYesNo;
    case kSpeed:
        return CCPSPortSpeedChange::kOptions;
    default:
        return "";
    }
}

bool CCPSQuadConfigGridLogic::Rebuild()
{
    m_rows.clear();
    m_target.reset();
    const CPEPrimitive* pe = m_model.ActivePEs.FindByID(m_pe);
    if (!pe || !m_connected)
        return false;
    CCpsLaneTarget target(m_hal, 0, 0, 0, 0);
    if (!CCpsLaneTarget::SetUp(m_hal, m_model, *pe, m_useRoutingTables, target))
        return false;
    m_target = target;
    uint32_t config = 0;
    CpsGen2PortMap map{};
    if (m_target->Read(CpsReg::Gen2QuadConfig, config) != 0 || !BuildCpsGen2PortMap(m_deviceID, config, &map))
        return false;
    for (uint32_t q = 0; q < kCpsGen2NumQuads; ++q)
        for (uint32_t p = 0; p < kCpsGen2MaxPorts; ++p)
        {
            const CpsGen2Port& place = map.aPorts[p];
            if (!place.bPresent || place.ucQuad != q)
                continue;
            Row row;
            row.Quad = q;
            row.Port = p;
            row.Pll = place.ucPll;
            row.FirstLane = place.ucFirstLane;
            row.LastLane = place.ucLastLane;
            row.Background = q % 2 == 0 ? kWhite : kAliceBlue;
            row.Cells[kQuadConfig] = StringPrintf("%u", CpsGen2QuadValue(m_deviceID, config, q));
            FillRow(row);
            m_rows.push_back(row);
        }
    return true;
}

void CCPSQuadConfigGridLogic::FillStatus(Row& row, uint32_t errStatus) const
{
    const bool error = (errStatus & CpsLaneReg::EsPortError) != 0;
    bool trained = false;
    row.StatusColour = error ? kError : row.Background;
    if (m_hal.IsPortTrained(m_target->VendorID(), m_deviceID, 0, m_target->DestID(), m_target->HopCount(),
                            static_cast<uint8_t>(row.Port), trained) != 0)
        return;
    if (!trained)
    {
        row.Cells[kStatus] = "Uninit";
        return;
    }
    uint8_t width = 0;
    const int32_t status = m_hal.GetPortWidth(m_target->VendorID(), m_deviceID, 0, m_target->DestID(),
                                              m_target->HopCount(), static_cast<uint8_t>(row.Port), &width,
                                              nullptr, nullptr, nullptr, nullptr, nullptr);
    row.Cells[kStatus] =
        status == 0 && (width == 1 || width == 2 || width == 4) ? StringPrintf("x%u", width) : "Invalid";
    row.StatusColour = error ? kError : kTrained;
}

void CCPSQuadConfigGridLogic::FillRow(Row& row) const
{
    const std::string quad = row.Cells[kQuadConfig];
    row.Cells = {};
    row.Cells[kQuadConfig] = quad;
    const uint32_t lanes = row.LastLane - row.FirstLane + 1;
    row.Cells[kPort] = StringPrintf("%u", row.Port);
    row.Cells[kWidth] = StringPrintf("x%u", lanes);
    row.Cells[kPll] = StringPrintf("%u", row.Pll);
    row.Cells[kLanes] =
        lanes == 1 ? StringPrintf("%u", row.FirstLane) : StringPrintf("%u-%u", row.FirstLane, row.LastLane);
    const CCpsLaneTarget& t = *m_target;
    uint32_t control = 0, es = 0, ops = 0, flow = 0, mhz = 0;
    if (t.Read(CpsLaneReg::PortControl(row.Port), control) == 0)
    {
        row.Cells[kOverride] =
            OverrideText((control & CpsLaneReg::CtlOverrideMask) >> CpsLaneReg::CtlOverrideShift, lanes);
        row.Cells[kEnable] = YesNo(!(control & CpsLaneReg::CtlPortDisable));
        row.Cells[kLockout] = YesNo(control & CpsLaneReg::CtlPortLockout);
        row.Cells[kInputEnable] = YesNo(control & CpsLaneReg::CtlInputEnable);
        row.Cells[kOutputEnable] = YesNo(control & CpsLaneReg::CtlOutputEnable);
    }
    if (t.Read(CpsLaneReg::PortErrStatus(row.Port), es) == 0)
    {
        row.Cells[kIdle2Enable] = YesNo(es & CpsLaneReg::EsIdle2Enable);
        row.Cells[kIdleInUse] = es & CpsLaneReg::EsIdle2InUse ? "IDLE2" : "IDLE1";
        FillStatus(row, es);
    }
    if (t.Read(CpsLaneReg::PortOps(row.Port), ops) == 0)
        row.Cells[kTxFlowControl] = YesNo(!(ops & CpsLaneReg::OpsTxFlowCtlDisable));
    if (t.Read(CpsLaneReg::PortFlowMode(row.Port), flow) == 0)
        row.Cells[kFlowMode] = flow & CpsLaneReg::FlowModeRx ? "Rx" : "Tx";
    if (m_hal.GetPortSpeedMHz(t.VendorID(), m_deviceID, 0, t.DestID(), t.HopCount(),
                              static_cast<uint8_t>(row.Port), mhz) == 0)
        row.Cells[kSpeed] = CCPSPortSpeedChange::SpeedText(mhz);
}

bool CCPSQuadConfigGridLogic::Finish(int32_t status, const std::string& action)
{
    if (status == 0)
        return true;
    GetUserPrompt().MessageBox(CLaneToolsGuard::FailureText(action, status), "Port/Lane Mapping and Control",
                               MB_OK | MB_ICONERROR);
    return false;
}

bool CCPSQuadConfigGridLogic::EditQuad(const Row& row, int index)
{
    uint32_t value = static_cast<uint32_t>(index);
    if (m_deviceID == CpsReg::Dev0377 && index == 2)
        value = 3;
    std::vector<uint32_t> ports;
    for (const Row& r : m_rows)
        if (r.Quad == row.Quad)
            ports.push_back(r.Port);
    if (!CLaneToolsGuard(*m_target).MayCut(ports, "change the lane mapping of the quad of"))
        return false;
    const uint32_t shift = Is1616() ? 4 * row.Quad : 2 * row.Quad;
    const int32_t status = m_target->Modify(CpsReg::Gen2QuadConfig, value << shift, 3u << shift);
    if (!Finish(status, "Unable to change the quad configuration."))
        return false;
    return Rebuild();
}

bool CCPSQuadConfigGridLogic::EditPort(Row& row, int column, int index)
{
    const CCpsLaneTarget& t = *m_target;
    const bool yes = index == 1;
    const uint32_t p = row.Port;
    int32_t status = 0;
    switch (column)
    {
    case kOverride:
        status = t.Modify(CpsLaneReg::PortControl(p), kOverrideValues[index] << CpsLaneReg::CtlOverrideShift,
                          CpsLaneReg::CtlOverrideMask);
        break;
    case kEnable:
        if (!yes && !CLaneToolsGuard(t).MayCut({p}, "disable"))
            return false;
        status = t.Modify(CpsLaneReg::PortControl(p), yes ? 0 : CpsLaneReg::CtlPortDisable,
                          yes ? CpsLaneReg::CtlPortDisable : 0);
        break;
    case kLockout:
        if (yes && !CLaneToolsGuard(t).MayCut({p}, "lock out"))
            return false;
        [[fallthrough]];
    case kInputEnable:
    case kOutputEnable:
    {
        const uint32_t bit = column == kLockout       ? CpsLaneReg::CtlPortLockout
                             : column == kInputEnable ? CpsLaneReg::CtlInputEnable
                                                      : CpsLaneReg::CtlOutputEnable;
        status = t.Modify(CpsLaneReg::PortControl(p), yes ? bit : 0, yes ? 0 : bit);
        break;
    }
    case kIdle2Enable:
        status = t.Modify(CpsLaneReg::PortErrStatus(p), yes ? CpsLaneReg::EsIdle2Enable : 0,
                          kStatusWriteOneToClear | (yes ? 0 : CpsLaneReg::EsIdle2Enable));
        break;
    case kTxFlowControl:
        status = t.Modify(CpsLaneReg::PortOps(p), yes ? 0 : CpsLaneReg::OpsTxFlowCtlDisable,
                          yes ? CpsLaneReg::OpsTxFlowCtlDisable : 0);
        break;
    case kSpeed:
    {
        CCPSPortSpeedChange change(t);
        status = change.Change(p, CCPSPortSpeedChange::kSpeeds[index]);
        if (status == 0 && change.Declined())
            return false;
        if (status == 0)
            for (Row& other : m_rows)
                FillRow(other);
        return Finish(status, "Unable to change the port speed.");
    }
    default:
        return false;
    }
    if (!Finish(status, StringPrintf("Unable to change port %u.", p)))
        return false;
    FillRow(row);
    return true;
}

bool CCPSQuadConfigGridLogic::Edit(size_t row, int column, int index)
{
    if (!m_target || row >= m_rows.size() || index < 0 ||
        static_cast<size_t>(index) >= Split(Options(column)).size())
        return false;
    return column == kQuadConfig ? EditQuad(m_rows[row], index) : EditPort(m_rows[row], column, index);
}

bool CCPSQuadConfigGridLogic::EnableAllInputsOutputs()
{
    if (!m_target)
        return false;
    for (Row& row : m_rows)
    {
        const int32_t status = m_target->Modify(CpsLaneReg::PortControl(row.Port),
                                                CpsLaneReg::CtlInputEnable | CpsLaneReg::CtlOutputEnable, 0);
        if (!Finish(status, StringPrintf("Unable to change port %u.", row.Port)))
            return false;
        FillRow(row);
    }
    return true;
}
