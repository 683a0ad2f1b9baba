#pragma once

#include "BridgeTarget.h"
#include "UInt128.h"

#include <array>
#include <cstdint>
#include <string>

// "PCIe to RapidIO Bridge": the bridge's four PCIe BARs, its eight outbound windows and the eight zones
// of each, with the translation of a PCIe address to the zone that carries it. Edits are checked whole
// before anything is written; a BAR lives in the bridge's live PCI configuration space and the
// outbound windows of the bridge Tarnwick is connected through are shared with the operating system's
// driver, so those edits ask first.
class CVavozPCIeToSRIOLogic : public CBridgeTarget
{
public:
    static constexpr int kBars = 4;
    static constexpr int kWindows = 8;
    static constexpr int kZones = 8;
    static constexpr uint32_t kRed = 0x0000FF;
    static constexpr uint32_t kWindowBase = 0x40000;
    static constexpr uint32_t kWindowStride = 0x20;
    static constexpr uint32_t kZoneCommand = 0x41300;
    static constexpr uint32_t kZoneData = 0x41304;

    struct Slot
    {
        const char* caption;
        uint32_t bar;
        uint32_t setup;
        bool is64;
        uint32_t colour;
    };
    static constexpr std::array<Slot, kBars> kSlots = {{
        {"BAR 0 - Internal Address Space", 0x70010, 0x70440, false, 0x010101},
        {"BAR 1 - Outbound Doorbells", 0x70014, 0x70444, false, 0x800080},
        {"BAR 2/3 - Prefetchable", 0x70018, 0x70448, true, 0x00FF00},
        {"BAR 4/5 - Non-Prefetchable", 0x70020, 0x70450, true, 0xFF0000},
    }};
    static constexpr std::array<const char*, 4> kZoneTypes = {"Maint Read / Write", "NREAD / NWRITE",
                                                              "NREAD / NWRITE_R", "Other"};

    static constexpr const char* kBarQuestion =
        "The BARs are the bridge's live PCI configuration: moving or resizing one under the operating "
        "system's driver can hang this computer.\n\nDo you want to write the BAR?";
    static constexpr const char* kDriverWindowQuestion =
        "The operating system's RapidIO driver uses this bridge's outbound windows (window 0 carries its "
        "maintenance requests); changing one can stop the driver's accesses.\n\nDo you want to change the "
        "window?";

    struct Range
    {
        bool enabled = false;
        bool valid = false;
        uint32_t code = 0;
        uint64_t start = 0;
        uint64_t size = 0;
        uint64_t end = 0;
        uint32_t colour = kRed;
        bool Contains(uint64_t address) const { return valid && address >= start && address <= end; }
    };
    struct Zone
    {
        std::array<uint32_t, 3> words{};
        int type = 3;
        uint32_t readCrf = 0;
        uint32_t writeCrf = 0;
        bool maintenance = false;
        uint32_t maintOffset = 0;
        CUInt128 translation;
        uint32_t hopCount = 0;
        uint32_t destId = 0;
    };
    // A zone's fields as shown.
    struct ZoneText
    {
        std::string start, type, readCrf, writeCrf, address, hopCount, destId;
    };
    enum class ZoneField
    {
        ReadCrf,
        WriteCrf,
        Address,
        HopCount,
        DestId,
    };
    struct Translation
    {
        std::string error; // the refusal of an unreadable query
        std::string query, bar = "?", window = "??", zone = "????????";
        ZoneText fields{"????", "????", "????", "????", "????", "????", "????"};
    };

    CVavozPCIeToSRIOLogic(CRioHal& hal, const CNetworkModel& model, Flag connected, Flag useRoutingTables);

    std::string Title() const;
    bool Refresh();
    const Range& Bar(int slot) const { return m_bars[static_cast<size_t>(slot)]; }
    const Range& Window(int w) const { return m_windows[static_cast<size_t>(w)]; }
    bool ReadZone(int window, int zone, Zone& out);
    ZoneText ZoneTextOf(int window, int zone, const Zone& z) const;

    // Each answers an empty text when written, else the refusal (or nothing when declined).
    std::string EditBarSize(int slot, const std::string& text);
    std::string EditBarStart(int slot, const std::string& text);
    std::string EditWindowSize(int window, const std::string& text);
    std::string EditWindowStart(int window, const std::string& text);
    std::string EditZone(int window, int zone, ZoneField field, const std::string& text);
    // Choosing "Other" changes nothing.
    bool ChooseZoneType(int window, int zone, int type);

    Translation Translate(const std::string& queryText);

    static Range DecodeBar(int slot, uint32_t bar, uint32_t barHigh, uint32_t setup);
    static Range DecodeWindow(const uint32_t words[3]);
    static Zone DecodeZone(const std::array<uint32_t, 3>& words);
    static std::string SizeText(const Range& window);
    // Windows in enabled BAR 2/3 or 4/5 take its colour (4/5 checked last); red outside both or
    // overlapping another enabled window. BARs overlapping another enabled BAR are red.
    static void Colour(std::array<Range, kBars>& bars, std::array<Range, kWindows>& windows);

private:
    bool WaitZone();
    bool WriteZone(int window, int zone, const std::array<uint32_t, 3>& words);
    bool MayChangeWindows();

    std::array<Range, kBars> m_bars;
    std::array<Range, kWindows> m_windows;
};
