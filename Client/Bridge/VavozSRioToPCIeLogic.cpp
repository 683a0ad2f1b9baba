#include "VavozSRioToPCIeLogic.h"

#include "NumberNotation.h"
#include "ProbeConnection.h"
#include "RioHal.h"
#include "StringPrintf.h"
#include "Tsi721Api.h"

CVavozSRioToPCIeLogic::CVavozSRioToPCIeLogic(CRioHal& hal, const CNetworkModel& model, Flag connected,
                                             Flag useRoutingTables)
    : CBridgeTarget(hal, model, std::move(connected), std::move(useRoutingTables))
{
}

CVavozSRioToPCIeLogic::~CVavozSRioToPCIeLogic()
{
    for (int w = 0; w < kWindows; ++w)
        if (m_ours[static_cast<size_t>(w)])
            Disable(w);
}

std::string CVavozSRioToPCIeLogic::Title() const
{
    return StringPrintf("RapidIO to PCIe Bridge - Node %d", Node());
}

std::string CVavozSRioToPCIeLogic::SizeText(int index)
{
    return FormatHexQwordGrouped(SizeOf(index));
}

CVavozSRioToPCIeLogic::Row CVavozSRioToPCIeLogic::Decode(const uint32_t words[5])
{
    Row row;
    row.enabled = (words[0] & 1) != 0;
    row.sizeIndex = std::min<uint32_t>(words[2] >> 8 & 0x1F, kSizes - 1);
    row.start = CUInt128(words[0] & 0xFFFFF000, words[1], words[2] >> 24 & 3, 0);
    row.end = row.start + CUInt128(static_cast<uint32_t>(SizeOf(static_cast<int>(row.sizeIndex)) - 1),
                                   static_cast<uint32_t>((SizeOf(static_cast<int>(row.sizeIndex)) - 1) >> 32),
                                   0, 0);
    row.translated = uint64_t{words[4]} << 32 | (words[3] & 0xFFFFF000);
    return row;
}

bool CVavozSRioToPCIeLogic::RefreshRow(int window)
{
    uint32_t words[5];
    if (!Read(kBase + kStride * static_cast<uint32_t>(window), words, 5))
        return false;
    m_rows[static_cast<size_t>(window)] = Decode(words);
    return true;
}

bool CVavozSRioToPCIeLogic::Refresh()
{
    for (int w = 0; w < kWindows; ++w)
        if (!RefreshRow(w))
            return false;
    return true;
}

std::string CVavozSRioToPCIeLogic::StartText(int window) const
{
    return FormatHexUInt128Grouped(RowOf(window).start);
}

std::string CVavozSRioToPCIeLogic::EndText(int window) const
{
    return FormatHexUInt128Grouped(RowOf(window).end);
}

std::string CVavozSRioToPCIeLogic::TranslatedText(int window) const
{
    return FormatHexQwordGrouped(RowOf(window).translated);
}

std::string CVavozSRioToPCIeLogic::Enable(int window, const std::string& startText, int sizeIndex,
                                          const std::string& translatedText)
{
    CUInt128 start;
    if (!ParseUInt128Entry(startText, &start, false) || start.Word(3) != 0 || start.Word(2) > 3)
        return "Invalid starting address value.";
    const int index = sizeIndex < 0 || sizeIndex >= kSizes ? 0 : sizeIndex;
    const uint64_t alignMask = SizeOf(index) - 1;
    if ((start.Low64() & alignMask) != 0)
        return "Invalid sRIO Start Address.  Must be Size aligned.";
    if (IsLocalPcie())
    {
        if (index > kMostDriverSizeIndex)
            return "The driver maps inbound windows of at most 8000_0000h bytes on this system.";
        Tsi721R2pWindow descriptor{start.Word(2), start.Word(1), start.Word(0),
                                   static_cast<uint32_t>(SizeOf(index))};
        const uint32_t result = Hal().Tsi721().CfgR2pWin(Hal().GetConnection()->GetPcieHandle(),
                                                         static_cast<uint32_t>(window), descriptor);
        if (result != 0)
            return StringPrintf("The driver could not map the window.  Error %u", result);
    }
    else
    {
        uint64_t translated = 0;
        if (!ParseQwordEntry(translatedText, &translated, false))
            return "Invalid translation address value.";
        const uint32_t offset = kBase + kStride * static_cast<uint32_t>(window);
        uint32_t words[5];
        if (!Read(offset, words, 5))
            return "Unable to read register values from Tsi721";
        words[0] = (start.Word(0) & 0xFFFFF000) | 1;
        words[1] = start.Word(1);
        words[2] = (words[2] & ~(0x1Fu << 8) & ~(3u << 24)) | static_cast<uint32_t>(index) << 8 |
                   start.Word(2) << 24;
        words[3] = static_cast<uint32_t>(translated) & 0xFFFFF000;
        words[4] = static_cast<uint32_t>(translated >> 32);
        if (!Write(offset, words, 5))
            return "Unable to update register values in Tsi721";
    }
    m_ours[static_cast<size_t>(window)] = true;
    RefreshRow(window);
    return {};
}

bool CVavozSRioToPCIeLogic::Disable(int window)
{
    bool done;
    if (IsLocalPcie())
        done = Hal().Tsi721().FreeR2pWin(Hal().GetConnection()->GetPcieHandle(),
                                         static_cast<uint32_t>(window)) == 0;
    else
    {
        const uint32_t offset = kBase + kStride * static_cast<uint32_t>(window);
        uint32_t word0 = 0;
        done = Read(offset, word0) && Write(offset, word0 & ~1u);
    }
    if (done)
        m_ours[static_cast<size_t>(window)] = false;
    RefreshRow(window);
    return done;
}

std::string CVavozSRioToPCIeLogic::Toggle(int window, const std::string& startText, int sizeIndex,
                                          const std::string& translatedText)
{
    uint32_t word0 = 0;
    if (!Read(kBase + kStride * static_cast<uint32_t>(window), word0))
        return {};
    if (word0 & 1)
    {
        Disable(window);
        return {};
    }
    return Enable(window, startText, sizeIndex, translatedText);
}

CVavozSRioToPCIeLogic::Translation CVavozSRioToPCIeLogic::Translate(const std::string& queryText) const
{
    Translation t;
    CUInt128 query;
    if (!ParseUInt128Entry(queryText, &query, false))
    {
        t.error = "Invalid address value.";
        return t;
    }
    for (int w = 0; w < kWindows; ++w)
    {
        const Row& row = RowOf(w);
        if (!row.enabled || query < row.start || query > row.end)
            continue;
        t.window = StringPrintf("%d", w);
        t.translated = FormatHexQwordGrouped(row.translated + (query - row.start).Low64());
        return t;
    }
    return t;
}
