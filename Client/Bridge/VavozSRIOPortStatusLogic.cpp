#include "VavozSRIOPortStatusLogic.h"

#include "LaneSpeedCodes.h"
#include "NetworkModel.h"
#include "RioHal.h"
#include "StringPrintf.h"
#include "UserPrompt.h"
#include "WaitCursor.h"

namespace
{
constexpr uint32_t kWidthShift = 27;
constexpr uint32_t kOverrideShift = 24;
constexpr uint32_t kFieldMask = 7;
constexpr uint32_t kPortDisable = 1u << 23;
constexpr uint32_t kOutputEnable = 1u << 22;
constexpr uint32_t kInputEnable = 1u << 21;
constexpr uint32_t kPortLockout = 1u << 1;
constexpr uint32_t kPortErrorBit = 1u << 2;
constexpr uint32_t kAmpMask = 0x3F;
constexpr uint32_t kCoefShift = 8;
constexpr uint32_t kCoefMask = 0x1F;
constexpr uint32_t kMaintPriority = 2;
// The override field's value for each drop-list choice.
constexpr uint32_t kOverrideValues[] = {0, 2, 3, 5, 6, 7};
// The port-wide bit each Y/N column stands for, and whether Y sets it.
struct FlagColumn
{
    int column;
    uint32_t bit;
    bool yesSets;
};
constexpr FlagColumn kFlags[] = {
    {3, kPortDisable, false}, {4, kPortLockout, true}, {5, kInputEnable, true}, {6, kOutputEnable, true}};

const char* YesNo(bool yes)
{
    return yes ? "Y" : "N";
}
} // namespace

CVavozSRIOPortStatusLogic::CVavozSRIOPortStatusLogic(CRioHal& hal, const CNetworkModel& model, Flag connected,
                                                     Flag useRoutingTables)
    : m_hal(hal), m_bridge(hal, model, std::move(connected), std::move(useRoutingTables))
{
}

void CVavozSRIOPortStatusLogic::SetTarget(const CPEPrimitive* pe)
{
    m_bridge.SetTarget(pe);
    for (auto& row : m_cells)
        row.fill(Cell{});
    m_linkState.clear();
}

CPEPrimitive* CVavozSRIOPortStatusLogic::Target() const
{
    return m_bridge.Target();
}

std::string CVavozSRIOPortStatusLogic::Title() const
{
    return StringPrintf("Port Status - Node %d", m_bridge.Node());
}

std::string CVavozSRIOPortStatusLogic::WidthText(uint32_t control)
{
    static const char* const kTexts[] = {"1X, lane0", "1X, lane R", "4X", "2X"};
    const uint32_t width = control >> kWidthShift & kFieldMask;
    return width < 4 ? kTexts[width] : "Invalid";
}

std::string CVavozSRIOPortStatusLogic::OverrideText(uint32_t control)
{
    const uint32_t value = control >> kOverrideShift & kFieldMask;
    for (size_t i = 0; i < kOverrideChoices.size(); ++i)
        if (kOverrideValues[i] == value)
            return kOverrideChoices[i];
    return "Invalid";
}

std::string CVavozSRIOPortStatusLogic::SpeedText(uint32_t mhz)
{
    return LaneSpeedText(mhz, "Invalid");
}

std::string CVavozSRIOPortStatusLogic::LinkStateText(uint32_t linkStatus)
{
    const uint32_t width = linkStatus >> 20 & 0xF;
    if (width == 0)
        return "FAIL";
    const uint32_t speed = linkStatus >> 16 & 0xF;
    std::string text = speed == 1 ? "2.5 Gbps " : speed == 2 ? "5 Gbps " : "[Invalid CLS] ";
    text += width == 1 ? "x1" : width == 2 ? "x2" : width == 4 ? "x4" : "[Invalid NLW]";
    return text;
}

const char* const* CVavozSRIOPortStatusLogic::Choices(int column, int& count)
{
    if (column == 1)
    {
        count = static_cast<int>(kOverrideChoices.size());
        return kOverrideChoices.data();
    }
    if (column >= 3 && column <= 6)
    {
        count = static_cast<int>(kYesNoChoices.size());
        return kYesNoChoices.data();
    }
    if (column == 7)
    {
        count = static_cast<int>(kSpeedChoices.size());
        return kSpeedChoices.data();
    }
    count = 0;
    return nullptr;
}

bool CVavozSRIOPortStatusLogic::Address(CPEPrimitive*& target)
{
    target = Target();
    return target != nullptr && m_bridge.Address();
}

bool CVavozSRIOPortStatusLogic::ReadControl(CPEPrimitive& target, uint32_t& control)
{
    if (m_hal.MaintRead(0, m_bridge.DestId(), m_bridge.HopCount(), kPortControl, &control, 1, 4,
                        kMaintPriority) != 0)
        return false;
    if (CPERegisterValue* cached = target.RegisterValues.FindByOffset(kPortControl))
    {
        cached->Value = control;
        cached->Modified = false;
    }
    else
        target.RegisterValues.AddOffsetValue(kPortControl, control, false);
    return true;
}

void CVavozSRIOPortStatusLogic::Refresh()
{
    const CWaitCursor busy;
    CPEPrimitive* target = nullptr;
    if (!Address(target))
        return;
    uint32_t control = 0;
    if (ReadControl(*target, control))
        FillControl(control);
    FillStatus(*target);
    FillLanes();
    FillLinkState();
}

void CVavozSRIOPortStatusLogic::FillControl(uint32_t control)
{
    CellAt(0, 0).text = WidthText(control);
    CellAt(0, 1).text = OverrideText(control);
    for (const FlagColumn& flag : kFlags)
        CellAt(0, flag.column).text = YesNo(((control & flag.bit) != 0) == flag.yesSets);
}

void CVavozSRIOPortStatusLogic::FillStatus(const CPEPrimitive& target)
{
    const uint16_t vendor = target.VendorID;
    const uint16_t device = target.DeviceID;
    bool trained = false;
    uint16_t features = 0;
    uint32_t status = 0;
    uint8_t width = 0;
    if (m_hal.IsPortTrained(vendor, device, 0, m_bridge.DestId(), m_bridge.HopCount(), 0, trained) == 0 &&
        m_hal.GetExtFeaturesPointer(0, m_bridge.DestId(), m_bridge.HopCount(), features) == 0 &&
        m_hal.GetPortErrorStatus(0, m_bridge.DestId(), m_bridge.HopCount(), features, 0, status) == 0 &&
        m_hal.GetPortWidth(vendor, device, 0, m_bridge.DestId(), m_bridge.HopCount(), 0, &width, nullptr,
                           nullptr, nullptr, nullptr, nullptr) == 0)
    {
        const bool error = (status & kPortErrorBit) != 0;
        Cell& cell = CellAt(0, 2);
        if (trained)
        {
            cell.text = width == 1 ? "x1" : width == 2 ? "x2" : width == 4 ? "x4" : "Invalid";
            cell.colour = error ? kErrorColour : kTrainedColour;
        }
        else
        {
            cell.text = "Uninit";
            cell.colour = error ? kErrorColour : kWhite;
        }
    }
    uint32_t mhz = 0;
    if (m_hal.GetPortSpeedMHz(vendor, device, 0, m_bridge.DestId(), m_bridge.HopCount(), 0, mhz) == 0)
        CellAt(0, 7).text = SpeedText(mhz);
}

void CVavozSRIOPortStatusLogic::FillLanes()
{
    uint32_t lanes[kLanes] = {};
    const bool read = m_hal.MaintRead(0, m_bridge.DestId(), m_bridge.HopCount(), kLaneRegister, lanes, kLanes,
                                      kLaneStride, 0) == 0;
    for (int lane = 0; lane < kLanes; ++lane)
    {
        CellAt(lane, 8).text = std::to_string(lane);
        if (!read)
            continue;
        CellAt(lane, 9).text = std::to_string(lanes[lane] & kAmpMask);
        CellAt(lane, 10).text = std::to_string(lanes[lane] >> kCoefShift & kCoefMask);
    }
}

void CVavozSRIOPortStatusLogic::FillLinkState()
{
    uint32_t status = 0;
    CPEPrimitive* target = nullptr;
    if (Address(target) &&
        m_hal.MaintRead(0, m_bridge.DestId(), m_bridge.HopCount(), kPcieLinkStatus, &status, 1, 4, 0) == 0)
        m_linkState = LinkStateText(status);
}

bool CVavozSRIOPortStatusLogic::CutsOff(int column, int index) const
{
    switch (column)
    {
    case 3: // port disabled
    case 5: // input off
    case 6: // output off
        return index == 0;
    case 4: // lockout
        return index == 1;
    case 7:
        return true;
    default:
        return false;
    }
}

bool CVavozSRIOPortStatusLogic::Choose(int column, int index)
{
    int count = 0;
    CPEPrimitive* target = nullptr;
    if (Choices(column, count) == nullptr || index < 0 || index >= count || !Address(target))
        return false;
    const uint16_t vendor = target->VendorID;
    const uint16_t device = target->DeviceID;
    if (column == 7)
    {
        uint32_t current = 0;
        const uint32_t wanted = kSpeedMHz[static_cast<size_t>(index)];
        if (m_hal.GetPortSpeedMHz(vendor, device, 0, m_bridge.DestId(), m_bridge.HopCount(), 0, current) ==
                0 &&
            current == wanted)
            return false;
    }
    if (CutsOff(column, index) && ShowMessage(kCutOffQuestion, MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    bool written;
    if (column == 7)
        written = m_hal.SetPortSpeedMHz(vendor, device, 0, m_bridge.DestId(), m_bridge.HopCount(), 0,
                                        kSpeedMHz[static_cast<size_t>(index)]) == 0;
    else
    {
        uint32_t control = 0;
        if (!ReadControl(*target, control))
            return false;
        if (column == 1)
            control = (control & ~(kFieldMask << kOverrideShift)) | kOverrideValues[index] << kOverrideShift;
        for (const FlagColumn& flag : kFlags)
            if (flag.column == column)
                control = (index == 1) == flag.yesSets ? control | flag.bit : control & ~flag.bit;
        written = m_hal.MaintWrite(0, m_bridge.DestId(), m_bridge.HopCount(), kPortControl, &control, 1, 4,
                                   kMaintPriority) == 0;
    }
    if (!written)
        return false;
    uint32_t control = 0;
    if (ReadControl(*target, control))
        FillControl(control);
    FillStatus(*target);
    return true;
}

bool CVavozSRIOPortStatusLogic::EditLane(int lane, int column, const std::string& text)
{
    if (lane < 0 || lane >= kLanes || !IsTextColumn(column))
        return false;
    const uint32_t limit = column == 9 ? kAmpMask : kCoefMask;
    // Read wide: a long digit string is a number above the limit, never one that wrapped to a small one.
    uint64_t value = 0;
    bool digits = !text.empty();
    for (char c : text)
    {
        digits = digits && c >= '0' && c <= '9';
        if (digits && value <= limit)
            value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (!digits)
        return false;
    if (value > limit)
    {
        GetUserPrompt().MessageBox(StringPrintf("Value must be less than or equal to %u.", limit),
                                   "Invalid Entry", MB_OK | MB_ICONWARNING);
        return false;
    }
    CPEPrimitive* target = nullptr;
    if (!Address(target))
        return false;
    const uint32_t offset = kLaneRegister + kLaneStride * static_cast<uint32_t>(lane);
    uint32_t word = 0;
    if (m_hal.MaintRead(0, m_bridge.DestId(), m_bridge.HopCount(), offset, &word, 1, 4, 0) != 0)
        return false;
    word = column == 9 ? (word & ~kAmpMask) | static_cast<uint32_t>(value)
                       : (word & ~(kCoefMask << kCoefShift)) | static_cast<uint32_t>(value) << kCoefShift;
    if (m_hal.MaintWrite(0, m_bridge.DestId(), m_bridge.HopCount(), offset, &word, 1, 4, 0) != 0)
        return false;
    CellAt(lane, column).text = std::to_string(value);
    return true;
}
