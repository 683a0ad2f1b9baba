#include "VavozPCIeToSRIOLogic.h"

#include "NumberNotation.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <bit>

namespace
{
constexpr uint32_t kBarEnable = 1u << 31;
constexpr uint32_t kZoneBusy = 1u << 16;
constexpr uint32_t kZoneRead = 0x30000;
constexpr uint32_t kZoneWrite = 0x10000;
constexpr int kZoneWaits = 10;
constexpr uint32_t kWindowStartMask = 0xFFFF8000;
constexpr uint32_t kBarStartMask = 0xFFFF8000;
constexpr uint32_t kMostWindowCode = 19;
// Type pairs (read, write) of the zone types.
constexpr uint32_t kTypePairs[3][2] = {{2, 2}, {1, 1}, {1, 4}};

bool Overlap(const CVavozPCIeToSRIOLogic::Range& a, const CVavozPCIeToSRIOLogic::Range& b)
{
    return a.start <= b.end && b.start <= a.end;
}

// A size that is exactly a power of two between 2^low and 2^high; its exponent.
bool PowerOfTwo(const std::string& text, int low, int high, int& exponent, bool& parsed)
{
    uint64_t size = 0;
    parsed = ParseQwordEntry(text, &size, false);
    if (!parsed || !std::has_single_bit(size))
        return false;
    exponent = std::countr_zero(size);
    return exponent >= low && exponent <= high;
}
} // namespace

CVavozPCIeToSRIOLogic::CVavozPCIeToSRIOLogic(CRioHal& hal, const CNetworkModel& model, Flag connected,
                                             Flag useRoutingTables)
    : CBridgeTarget(hal, model, std::move(connected), std::move(useRoutingTables))
{
}

std::string CVavozPCIeToSRIOLogic::Title() const
{
    return StringPrintf("PCIe to RapidIO Bridge - Node %d", Node());
}

CVavozPCIeToSRIOLogic::Range CVavozPCIeToSRIOLogic::DecodeBar(int slot, uint32_t bar, uint32_t barHigh,
                                                              uint32_t setup)
{
    const Slot& s = kSlots[static_cast<size_t>(slot)];
    Range range;
    range.enabled = (setup & kBarEnable) != 0;
    range.code = setup >> 4 & 0x3F;
    range.colour = s.colour;
    if (range.code < 7 || range.code > 63)
        return range;
    range.valid = true;
    range.size = uint64_t{1} << range.code;
    range.start = bar & kBarStartMask;
    if (s.is64 && (bar >> 1 & 3) == 2)
        range.start |= uint64_t{barHigh} << 32;
    range.end = range.start + (range.size - 1);
    return range;
}

CVavozPCIeToSRIOLogic::Range CVavozPCIeToSRIOLogic::DecodeWindow(const uint32_t words[3])
{
    Range range;
    range.enabled = (words[0] & 1) != 0;
    range.code = words[2] >> 8 & 0x1F;
    if (range.code > kMostWindowCode)
        return range;
    range.valid = true;
    range.size = uint64_t{1} << (range.code + 15);
    range.start = (uint64_t{words[1]} << 32) + (words[0] & kWindowStartMask);
    range.end = range.start + (range.size - 1);
    return range;
}

std::string CVavozPCIeToSRIOLogic::SizeText(const Range& window)
{
    return window.valid ? FormatHexQwordGrouped(window.size) : "Invalid";
}

CVavozPCIeToSRIOLogic::Zone CVavozPCIeToSRIOLogic::DecodeZone(const std::array<uint32_t, 3>& words)
{
    Zone z;
    z.words = words;
    const uint32_t read = words[0] >> 8 & 0xF;
    const uint32_t write = words[0] & 0xF;
    for (int t = 0; t < 3; ++t)
        if (kTypePairs[t][0] == read && kTypePairs[t][1] == write)
            z.type = t;
    z.readCrf = words[0] >> 5 & 1;
    z.writeCrf = words[0] >> 4 & 1;
    z.maintenance = z.type == 0;
    z.maintOffset = words[0] & 0xFFF000;
    z.translation = CUInt128(words[0] & 0xFFFFF000, words[1], words[2] >> 18 & 3, 0);
    z.hopCount = words[2] >> 24;
    const bool large = (words[2] >> 16 & 3) != 0;
    z.destId = large ? (words[2] & 0xFFFF) : (words[2] & 0xFF);
    return z;
}

void CVavozPCIeToSRIOLogic::Colour(std::array<Range, kBars>& bars, std::array<Range, kWindows>& windows)
{
    for (int i = 0; i < kBars; ++i)
    {
        bars[i].colour = kSlots[static_cast<size_t>(i)].colour;
        for (int j = 0; j < kBars; ++j)
            if (i != j && bars[i].enabled && bars[j].enabled && bars[i].valid && bars[j].valid &&
                Overlap(bars[i], bars[j]))
                bars[i].colour = kRed;
    }
    for (int w = 0; w < kWindows; ++w)
    {
        Range& window = windows[w];
        window.colour = kRed;
        for (int slot : {2, 3})
            if (bars[slot].enabled && bars[slot].Contains(window.start) && bars[slot].Contains(window.end))
                window.colour = kSlots[static_cast<size_t>(slot)].colour;
        for (int o = 0; o < kWindows; ++o)
            if (o != w && window.enabled && windows[o].enabled && window.valid && windows[o].valid &&
                Overlap(window, windows[o]))
                window.colour = kRed;
    }
}

bool CVavozPCIeToSRIOLogic::Refresh()
{
    std::array<Range, kBars> bars;
    std::array<Range, kWindows> windows;
    for (int i = 0; i < kBars; ++i)
    {
        const Slot& s = kSlots[static_cast<size_t>(i)];
        uint32_t bar[2] = {0, 0}, setup = 0;
        if (!Read(s.bar, bar, s.is64 ? 2 : 1) || !Read(s.setup, setup))
            return false;
        bars[i] = DecodeBar(i, bar[0], bar[1], setup);
    }
    for (int w = 0; w < kWindows; ++w)
    {
        uint32_t words[3];
        if (!Read(kWindowBase + kWindowStride * static_cast<uint32_t>(w), words, 3))
            return false;
        windows[w] = DecodeWindow(words);
    }
    Colour(bars, windows);
    m_bars = bars;
    m_windows = windows;
    return true;
}

bool CVavozPCIeToSRIOLogic::WaitZone()
{
    for (int i = 0; i < kZoneWaits; ++i)
    {
        uint32_t command = 0;
        if (!Read(kZoneCommand, command))
            return false;
        if ((command & kZoneBusy) == 0)
            return true;
    }
    return false;
}

bool CVavozPCIeToSRIOLogic::ReadZone(int window, int zone, Zone& out)
{
    std::array<uint32_t, 3> words{};
    const uint32_t select = static_cast<uint32_t>(window) << 3 | static_cast<uint32_t>(zone);
    if (!WaitZone() || !Write(kZoneCommand, select | kZoneRead) || !WaitZone() ||
        !Read(kZoneData, words.data(), 3))
        return false;
    out = DecodeZone(words);
    return true;
}

bool CVavozPCIeToSRIOLogic::WriteZone(int window, int zone, const std::array<uint32_t, 3>& words)
{
    const uint32_t select = static_cast<uint32_t>(window) << 3 | static_cast<uint32_t>(zone);
    return WaitZone() && Write(kZoneData, words.data(), 3) && Write(kZoneCommand, select | kZoneWrite) &&
           WaitZone();
}

CVavozPCIeToSRIOLogic::ZoneText CVavozPCIeToSRIOLogic::ZoneTextOf(int window, int zone, const Zone& z) const
{
    ZoneText text;
    const Range& w = Window(window);
    text.start = FormatHexQwordGrouped(w.start + static_cast<uint64_t>(zone) * (w.size / kZones));
    text.type = kZoneTypes[static_cast<size_t>(z.type)];
    text.readCrf = StringPrintf("%u", z.readCrf);
    text.writeCrf = StringPrintf("%u", z.writeCrf);
    if (z.maintenance)
    {
        text.address = FormatHexDwordGrouped(z.maintOffset);
        text.hopCount = StringPrintf("%u", z.hopCount);
    }
    else
        text.address = FormatHexUInt128Grouped(z.translation);
    text.destId = FormatHexDwordGrouped(z.destId);
    return text;
}

bool CVavozPCIeToSRIOLogic::MayChangeWindows()
{
    if (!IsLocalPcie())
        return Address();
    return ShowMessage(kDriverWindowQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

std::string CVavozPCIeToSRIOLogic::EditBarSize(int slot, const std::string& text)
{
    const Slot& s = kSlots[static_cast<size_t>(slot)];
    const int most = s.is64 ? 63 : 31;
    int exponent = 0;
    bool parsed = false;
    if (!PowerOfTwo(text, 7, most, exponent, parsed))
        return parsed ? StringPrintf("Invalid size value.  Must be a power of 2 between 2^7 and 2^%d.", most)
                      : "Invalid size value.";
    uint32_t setup = 0;
    if (ShowMessage(kBarQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES || !Read(s.setup, setup))
        return {};
    setup = (setup & ~0x3F0u) | static_cast<uint32_t>(exponent) << 4;
    Write(s.setup, setup);
    Refresh();
    return {};
}

std::string CVavozPCIeToSRIOLogic::EditBarStart(int slot, const std::string& text)
{
    const Slot& s = kSlots[static_cast<size_t>(slot)];
    uint64_t start = 0;
    if (!ParseQwordEntry(text, &start, false) || (!s.is64 && start > 0xFFFFFFFF))
        return "Invalid start address value.";
    uint32_t bar[2] = {0, 0};
    if (ShowMessage(kBarQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES || !Read(s.bar, bar, s.is64 ? 2 : 1))
        return {};
    bar[0] = (bar[0] & 0xF) | (static_cast<uint32_t>(start) & 0xFFFFFFF0);
    const bool twoWords = s.is64 && (bar[0] >> 1 & 3) == 2;
    bar[1] = static_cast<uint32_t>(start >> 32);
    Write(s.bar, bar, twoWords ? 2 : 1);
    Refresh();
    return {};
}

std::string CVavozPCIeToSRIOLogic::EditWindowSize(int window, const std::string& text)
{
    int exponent = 0;
    bool parsed = false;
    if (!PowerOfTwo(text, 15, 34, exponent, parsed))
        return parsed ? "Invalid size value.  Must be a power of 2 between 2^15 and 2^34."
                      : "Invalid size value.";
    const uint32_t offset = kWindowBase + kWindowStride * static_cast<uint32_t>(window);
    uint32_t words[3];
    if (!MayChangeWindows() || !Read(offset, words, 3))
        return {};
    words[2] = (words[2] & ~0x1F00u) | static_cast<uint32_t>(exponent - 15) << 8;
    Write(offset, words, 3);
    Refresh();
    return {};
}

std::string CVavozPCIeToSRIOLogic::EditWindowStart(int window, const std::string& text)
{
    uint64_t start = 0;
    if (!ParseQwordEntry(text, &start, false))
        return "Invalid start address value.";
    const uint32_t offset = kWindowBase + kWindowStride * static_cast<uint32_t>(window);
    uint32_t words[3];
    if (!MayChangeWindows() || !Read(offset, words, 3))
        return {};
    words[0] = (words[0] & 0x7FFF) | (static_cast<uint32_t>(start) & kWindowStartMask);
    words[1] = static_cast<uint32_t>(start >> 32);
    Write(offset, words, 3);
    Refresh();
    return {};
}

std::string CVavozPCIeToSRIOLogic::EditZone(int window, int zone, ZoneField field, const std::string& text)
{
    Zone z;
    if (!ReadZone(window, zone, z))
        return {};
    std::array<uint32_t, 3> words = z.words;
    uint32_t value = 0;
    switch (field)
    {
    case ZoneField::ReadCrf:
    case ZoneField::WriteCrf:
    {
        const bool read = field == ZoneField::ReadCrf;
        if (!ParseDwordEntry(text, &value, false) || value > 1)
            return read ? "Invalid Zone Read CRF.  Must be 0 or 1."
                        : "Invalid Zone Write CRF.  Must be 0 or 1.";
        const uint32_t bit = read ? 1u << 5 : 1u << 4;
        words[0] = value ? words[0] | bit : words[0] & ~bit;
        break;
    }
    case ZoneField::Address:
        if (z.maintenance)
        {
            if (!ParseDwordEntry(text, &value, false) || value > 0xFFFFFF || (value & 0xFFF) != 0)
                return "Invalid Zone Maintenance Offset.  Must be 0 - FFF000h, a multiple of 1000h.";
            words[0] = (words[0] & ~0xFFF000u) | value;
        }
        else
        {
            CUInt128 address;
            if (!ParseUInt128Entry(text, &address, false) || address.Word(3) != 0 || address.Word(2) > 3 ||
                (address.Word(0) & 0xFFF) != 0)
                return "Invalid Zone Translation Address.  Must be a multiple of 1000h below "
                       "4_0000_0000_0000_0000h.";
            words[0] = (words[0] & 0xFFF) | address.Word(0);
            words[1] = address.Word(1);
            words[2] = (words[2] & ~(3u << 18)) | address.Word(2) << 18;
        }
        break;
    case ZoneField::HopCount:
        if (!ParseDwordEntry(text, &value, false) || value > 255)
            return "Invalid Zone Hop Count.  Must be 0 - 255.";
        words[2] = (words[2] & 0x00FFFFFF) | value << 24;
        break;
    case ZoneField::DestId:
        if (!ParseDwordEntry(text, &value, false))
            return "Invalid Zone DevID.";
        if (value > 0xFFFF)
            return "Invalid Zone DevID.  Must be 0 - 65535.";
        words[2] = (words[2] & ~0xFFFFu) | value;
        if (value > 0xFF && (words[2] >> 16 & 3) == 0)
            words[2] |= 1u << 16; // a 16-bit ID needs the large transport
        break;
    }
    if (MayChangeWindows())
        WriteZone(window, zone, words);
    return {};
}

bool CVavozPCIeToSRIOLogic::ChooseZoneType(int window, int zone, int type)
{
    Zone z;
    if (type < 0 || type > 2 || !ReadZone(window, zone, z))
        return false;
    std::array<uint32_t, 3> words = z.words;
    words[0] = (words[0] & ~0xF0Fu) | kTypePairs[type][0] << 8 | kTypePairs[type][1];
    return MayChangeWindows() && WriteZone(window, zone, words);
}

CVavozPCIeToSRIOLogic::Translation CVavozPCIeToSRIOLogic::Translate(const std::string& queryText)
{
    Translation t;
    uint64_t query = 0;
    if (!ParseQwordEntry(queryText, &query, false))
    {
        t.error = "Invalid Query address value.";
        return t;
    }
    t.query = FormatHexQwordGrouped(query);
    static const char* const kBarNames[] = {"0", "1", "2/3", "4/5"};
    for (int slot = 0; slot < kBars; ++slot)
    {
        if (!m_bars[slot].enabled || !m_bars[slot].Contains(query))
            continue;
        t.bar = kBarNames[slot];
        if (slot < 2)
        {
            t.fields = ZoneText{};
            return t;
        }
        for (int w = 0; w < kWindows; ++w)
        {
            const Range& window = m_windows[w];
            if (!window.enabled || !window.Contains(query))
                continue;
            const int zone = static_cast<int>((query - window.start) / (window.size / kZones));
            t.window = StringPrintf("%d", w);
            t.zone = StringPrintf("%d", zone);
            Zone z;
            if (ReadZone(w, zone, z))
                t.fields = ZoneTextOf(w, zone, z);
            return t;
        }
        return t;
    }
    return t;
}
