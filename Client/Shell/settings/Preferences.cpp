/*
 * Holds a table of named 32-bit values in memory between Load and Save. The enum order ties the
 * parts together: one Value indexes the table, the value array and, for labels, a run of
 * consecutive flags. Setters for flags and map sizes copy the current state into the shared
 * MapDefaults at once, while the settings store waits for Save.
 */
#include "Preferences.h"

#include "MapDefaults.h"
#include "SettingsStore.h"

namespace
{
constexpr const char* kSection = "Preferences";

// Null until the first GetInstance and again after a release, so a later call loads a new object
// from the store.
CPreferences* g_instance = nullptr;

bool IsFlag(CPreferences::Value value)
{
    // The range test comes first so that kValueCount or a stray cast never indexes the table;
    // number entries such as the map width are refused too.
    return value >= 0 && value < CPreferences::kValueCount && CPreferences::Table()[value].isFlag;
}

// The label options of one kind, from its eleven flags starting at first.
void FillLabels(const std::array<uint32_t, CPreferences::kValueCount>& v, int first, LabelOptions& labels)
{
    // The offsets follow the enum: with first = kViewDeviceIDs (11), first + 4 is 15,
    // kViewDestinationIDs.
    labels.DeviceIDs = v[first + 0] != 0;
    labels.VDIDs = v[first + 1] != 0;
    labels.VendorIDs = v[first + 2] != 0;
    labels.NodeIDs = v[first + 3] != 0;
    labels.DestinationIDs = v[first + 4] != 0;
    labels.PortNumbers = v[first + 5] != 0;
    labels.CommonNames = v[first + 6] != 0;
    // first + 7, fault indicators: the labels show none yet.
    labels.VisualRoutes = v[first + 8] != 0;
    labels.PortWidths = v[first + 9] != 0;
    labels.PortSpeeds = v[first + 10] != 0;
}
} // namespace

const std::array<CPreferences::ValueInfo, CPreferences::kValueCount>& CPreferences::Table()
{
    // Rows are found by position alone and must keep the enum's order. A missing row would still
    // compile and leave a null name at the end.
    static const std::array<ValueInfo, kValueCount> table = {{
        {"PrintDeviceIDs", 0, true},
        {"PrintVDIDs", 0, true},
        {"PrintVendorIDs", 0, true},
        {"PrintNodeIDs", 0, true},
        {"PrintDestinationIDs", 1, true},
        {"PrintPortNumbers", 1, true},
        {"PrintCommonNames", 1, true},
        {"PrintFaultindicators", 0, true},
        {"PrintVisualRoutes", 1, true},
        {"PrintPortWidths", 1, true},
        {"PrintPortSpeeds", 1, true},
        {"ViewDeviceIDs", 0, true},
        {"ViewVDIDs", 0, true},
        {"ViewVendorIDs", 0, true},
        {"ViewNodeIDs", 0, true},
        {"ViewDestinationIDs", 1, true},
        {"ViewPortNumbers", 1, true},
        {"ViewCommonNames", 1, true},
        {"ViewFaultindicators", 0, true},
        {"ViewVisualRoutes", 1, true},
        {"ViewPortWidths", 1, true},
        {"ViewPortSpeeds", 1, true},
        {"DefaultMapWidth", 640, false},
        {"DefaultMapHeight", 480, false},
        {"HideNulls", 1, true},
        {"WordMark", 1, true},
        {"WaterMark", 1, true},
        {"UseRoutingTables", 1, true},
        {"ResponseTimeout", 0xFFFF00, false},
        {"LinkTimeout", 0xFFFF00, false},
        {"DefaultRioBandwidth", 500, false},
        {"RS232ComPort", 1, false},
        {"DefaultIPAddress", 0, false},
    }};
    return table;
}

CPreferences::CPreferences()
{
    Load();
}

CPreferences::~CPreferences()
{
    Save();
}

CPreferences* CPreferences::GetInstance()
{
    if (!g_instance)
        g_instance = new CPreferences;
    return g_instance;
}

void CPreferences::ReleaseInstance()
{
    // The destructor saves; with no instance, deleting null does nothing.
    delete g_instance;
    g_instance = nullptr;
}

void CPreferences::Load()
{
    for (int i = 0; i < kValueCount; ++i)
    {
        const ValueInfo& info = Table()[i];
        const uint32_t stored = ReadRegDword(kSection, info.name, info.defaultValue, HIVE_USER);
        // Flags are reduced to 0 or 1, so a stored 5 is written back as 1.
        m_values[i] = info.isFlag ? (stored != 0 ? 1 : 0) : stored;
    }
    m_bandwidth = static_cast<double>(m_values[kDefaultRioBandwidth]);
    FeedMapDefaults();
}

void CPreferences::Save() const
{
    for (int i = 0; i < kValueCount; ++i)
    {
        // The bandwidth is cut to a whole number, 500.9 to 500; the step through int64_t gives a
        // negative value a defined wrap.
        const uint32_t value = i == kDefaultRioBandwidth
                                   ? static_cast<uint32_t>(static_cast<int64_t>(m_bandwidth))
                                   : m_values[i];
        WriteRegDword(kSection, Table()[i].name, value, HIVE_USER);
    }
}

bool CPreferences::Flag(Value value, bool toggle)
{
    if (!IsFlag(value))
        return false;
    // Toggling goes through SetFlag so that the map defaults learn of it as well.
    if (toggle)
        SetFlag(value, m_values[value] == 0);
    return m_values[value] != 0;
}

void CPreferences::SetFlag(Value value, bool on)
{
    if (!IsFlag(value))
        return;
    m_values[value] = on ? 1 : 0;
    FeedMapDefaults();
}

void CPreferences::SetDefaultMapWidth(int32_t width)
{
    m_values[kDefaultMapWidth] = static_cast<uint32_t>(width);
    FeedMapDefaults();
}

void CPreferences::SetDefaultMapHeight(int32_t height)
{
    m_values[kDefaultMapHeight] = static_cast<uint32_t>(height);
    FeedMapDefaults();
}

void CPreferences::FeedMapDefaults() const
{
    // Sizes and both label sets are copied on each call, even when the changed flag, such as
    // kHideNulls, is not among them.
    MapDefaults& defaults = MapDefaults::Get();
    defaults.MapWidth = GetDefaultMapWidth();
    defaults.MapHeight = GetDefaultMapHeight();
    FillLabels(m_values, kViewDeviceIDs, defaults.View);
    FillLabels(m_values, kPrintDeviceIDs, defaults.Print);
}
