#pragma once

#include <array>
#include <cstdint>

// Tarnwick's display and behaviour preferences (the user's settings section "Preferences"): the label
// flags for screen and print, the default map size, null PEs, watermark and word mark, routing-table use,
// the port time-outs, the traffic-efficiency bandwidth and the last serial port and IP address. Loaded
// when constructed, kept in memory, written back when destroyed; nothing is written in between. Every
// change of a size or label flag is passed on to the map document's defaults (MapDefaults).
class CPreferences
{
public:
    // The values in the order they are stored.
    enum Value : int
    {
        kPrintDeviceIDs,
        kPrintVDIDs,
        kPrintVendorIDs,
        kPrintNodeIDs,
        kPrintDestinationIDs,
        kPrintPortNumbers,
        kPrintCommonNames,
        kPrintFaultindicators,
        kPrintVisualRoutes,
        kPrintPortWidths,
        kPrintPortSpeeds,
        kViewDeviceIDs,
        kViewVDIDs,
        kViewVendorIDs,
        kViewNodeIDs,
        kViewDestinationIDs,
        kViewPortNumbers,
        kViewCommonNames,
        kViewFaultindicators,
        kViewVisualRoutes,
        kViewPortWidths,
        kViewPortSpeeds,
        kDefaultMapWidth,
        kDefaultMapHeight,
        kHideNulls,
        kWordMark,
        kWaterMark,
        kUseRoutingTables,
        kResponseTimeout,
        kLinkTimeout,
        kDefaultRioBandwidth,
        kRS232ComPort,
        kDefaultIPAddress,
        kValueCount
    };
    // The eleven label flags of one kind start here, in the order above.
    static constexpr int kLabelFlagCount = 11;

    struct ValueInfo
    {
        const char* name;
        uint32_t defaultValue;
        bool isFlag;
    };
    static const std::array<ValueInfo, kValueCount>& Table();

    // Loads every value (the default where one is missing or not a 4-byte number).
    CPreferences();
    // Saves every value.
    ~CPreferences();
    CPreferences(const CPreferences&) = delete;
    CPreferences& operator=(const CPreferences&) = delete;

    // The program's preferences, created on first use. The program releases them when it ends, which
    // saves them; a process that never releases them (a test) writes nothing.
    static CPreferences* GetInstance();
    static void ReleaseInstance();

    void Load();
    void Save() const;

    // A flag (Print*, View*, HideNulls, WordMark, WaterMark, UseRoutingTables): toggle inverts it
    // first; returns the (new) flag.
    bool Flag(Value value, bool toggle = false);
    void SetFlag(Value value, bool on);

    bool PrintDeviceIDs(bool toggle = false) { return Flag(kPrintDeviceIDs, toggle); }
    bool PrintVDIDs(bool toggle = false) { return Flag(kPrintVDIDs, toggle); }
    bool PrintVendorIDs(bool toggle = false) { return Flag(kPrintVendorIDs, toggle); }
    bool PrintNodeIDs(bool toggle = false) { return Flag(kPrintNodeIDs, toggle); }
    bool PrintDestinationIDs(bool toggle = false) { return Flag(kPrintDestinationIDs, toggle); }
    bool PrintPortNumbers(bool toggle = false) { return Flag(kPrintPortNumbers, toggle); }
    bool PrintCommonNames(bool toggle = false) { return Flag(kPrintCommonNames, toggle); }
    bool PrintFaultindicators(bool toggle = false) { return Flag(kPrintFaultindicators, toggle); }
    bool PrintVisualRoutes(bool toggle = false) { return Flag(kPrintVisualRoutes, toggle); }
    bool PrintPortWidths(bool toggle = false) { return Flag(kPrintPortWidths, toggle); }
    bool PrintPortSpeeds(bool toggle = false) { return Flag(kPrintPortSpeeds, toggle); }
    bool ViewDeviceIDs(bool toggle = false) { return Flag(kViewDeviceIDs, toggle); }
    bool ViewVDIDs(bool toggle = false) { return Flag(kViewVDIDs, toggle); }
    bool ViewVendorIDs(bool toggle = false) { return Flag(kViewVendorIDs, toggle); }
    bool ViewNodeIDs(bool toggle = false) { return Flag(kViewNodeIDs, toggle); }
    bool ViewDestinationIDs(bool toggle = false) { return Flag(kViewDestinationIDs, toggle); }
    bool ViewPortNumbers(bool toggle = false) { return Flag(kViewPortNumbers, toggle); }
    bool ViewCommonNames(bool toggle = false) { return Flag(kViewCommonNames, toggle); }
    bool ViewFaultindicators(bool toggle = false) { return Flag(kViewFaultindicators, toggle); }
    bool ViewVisualRoutes(bool toggle = false) { return Flag(kViewVisualRoutes, toggle); }
    bool ViewPortWidths(bool toggle = false) { return Flag(kViewPortWidths, toggle); }
    bool ViewPortSpeeds(bool toggle = false) { return Flag(kViewPortSpeeds, toggle); }
    bool HideNulls(bool toggle = false) { return Flag(kHideNulls, toggle); }
    bool WordMark(bool toggle = false) { return Flag(kWordMark, toggle); }
    bool WaterMark(bool toggle = false) { return Flag(kWaterMark, toggle); }
    bool UseRoutingTables(bool toggle = false) { return Flag(kUseRoutingTables, toggle); }

    void SetPrintDeviceIDs(bool on) { SetFlag(kPrintDeviceIDs, on); }
    void SetPrintVDIDs(bool on) { SetFlag(kPrintVDIDs, on); }
    void SetPrintVendorIDs(bool on) { SetFlag(kPrintVendorIDs, on); }
    void SetPrintNodeIDs(bool on) { SetFlag(kPrintNodeIDs, on); }
    void SetPrintDestinationIDs(bool on) { SetFlag(kPrintDestinationIDs, on); }
    void SetPrintPortNumbers(bool on) { SetFlag(kPrintPortNumbers, on); }
    void SetPrintCommonNames(bool on) { SetFlag(kPrintCommonNames, on); }
    void SetPrintFaultindicators(bool on) { SetFlag(kPrintFaultindicators, on); }
    void SetPrintVisualRoutes(bool on) { SetFlag(kPrintVisualRoutes, on); }
    void SetPrintPortWidths(bool on) { SetFlag(kPrintPortWidths, on); }
    void SetPrintPortSpeeds(bool on) { SetFlag(kPrintPortSpeeds, on); }
    void SetViewDeviceIDs(bool on) { SetFlag(kViewDeviceIDs, on); }
    void SetViewVDIDs(bool on) { SetFlag(kViewVDIDs, on); }
    void SetViewVendorIDs(bool on) { SetFlag(kViewVendorIDs, on); }
    void SetViewNodeIDs(bool on) { SetFlag(kViewNodeIDs, on); }
    void SetViewDestinationIDs(bool on) { SetFlag(kViewDestinationIDs, on); }
    void SetViewPortNumbers(bool on) { SetFlag(kViewPortNumbers, on); }
    void SetViewCommonNames(bool on) { SetFlag(kViewCommonNames, on); }
    void SetViewFaultindicators(bool on) { SetFlag(kViewFaultindicators, on); }
    void SetViewVisualRoutes(bool on) { SetFlag(kViewVisualRoutes, on); }
    void SetViewPortWidths(bool on) { SetFlag(kViewPortWidths, on); }
    void SetViewPortSpeeds(bool on) { SetFlag(kViewPortSpeeds, on); }

    int32_t GetDefaultMapWidth() const { return static_cast<int32_t>(m_values[kDefaultMapWidth]); }
    void SetDefaultMapWidth(int32_t width);
    int32_t GetDefaultMapHeight() const { return static_cast<int32_t>(m_values[kDefaultMapHeight]); }
    void SetDefaultMapHeight(int32_t height);

    // The 24-bit time-outs; they are kept in their register form (shifted left by 8).
    uint32_t GetResponseTimeout() const { return m_values[kResponseTimeout] >> 8; }
    void SetResponseTimeout(uint32_t timeout) { m_values[kResponseTimeout] = timeout << 8; }
    uint32_t GetLinkTimeout() const { return m_values[kLinkTimeout] >> 8; }
    void SetLinkTimeout(uint32_t timeout) { m_values[kLinkTimeout] = timeout << 8; }

    double GetDefaultRioBandwidth() const { return m_bandwidth; }

    int32_t GetRS232ComPort() const { return static_cast<int32_t>(m_values[kRS232ComPort]); }
    void SetRS232ComPort(int32_t port) { m_values[kRS232ComPort] = static_cast<uint32_t>(port); }
    uint32_t GetDefaultIPAddress() const { return m_values[kDefaultIPAddress]; }
    void SetDefaultIPAddress(uint32_t address) { m_values[kDefaultIPAddress] = address; }

private:
    void FeedMapDefaults() const;

    std::array<uint32_t, kValueCount> m_values{};
    double m_bandwidth = 500.0; // held apart: stored as a whole number, used as a double
};
