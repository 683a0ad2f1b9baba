#pragma once

#include "BridgeTarget.h"
#include "UInt128.h"

#include <array>
#include <cstdint>
#include <string>

// "RapidIO to PCIe Bridge": the bridge's eight inbound windows, each mapping a size-aligned RapidIO
// range (66-bit) onto a PCIe address, with the translation of a RapidIO address. On the bridge of a
// PCIe link the driver maps and unmaps them and chooses the PCIe address; elsewhere the window's
// registers are written. The window disables, when it goes, only the windows it enabled itself.
class CVavozSRioToPCIeLogic : public CBridgeTarget
{
public:
    static constexpr int kWindows = 8;
    static constexpr int kSizes = 23;
    static constexpr uint32_t kBase = 0x29000;
    static constexpr uint32_t kStride = 0x20;
    // The driver maps windows of at most 4 GiB - 1 bytes.
    static constexpr int kMostDriverSizeIndex = 19;

    struct Row
    {
        bool enabled = false;
        CUInt128 start;
        CUInt128 end;
        uint32_t sizeIndex = 0;
        uint64_t translated = 0;
    };
    struct Translation
    {
        std::string error;
        std::string window = "?";
        std::string translated = "????????";
    };

    CVavozSRioToPCIeLogic(CRioHal& hal, const CNetworkModel& model, Flag connected, Flag useRoutingTables);
    ~CVavozSRioToPCIeLogic();
    CVavozSRioToPCIeLogic(const CVavozSRioToPCIeLogic&) = delete;
    CVavozSRioToPCIeLogic& operator=(const CVavozSRioToPCIeLogic&) = delete;

    std::string Title() const;
    static std::string SizeText(int index);
    static uint64_t SizeOf(int index) { return uint64_t{4096} << index; }

    bool Refresh();
    bool RefreshRow(int window);
    const Row& RowOf(int window) const { return m_rows[static_cast<size_t>(window)]; }
    std::string StartText(int window) const;
    std::string EndText(int window) const;
    std::string TranslatedText(int window) const;

    // Enables window w from the row's texts; an empty answer when done, else the refusal.
    std::string Enable(int window, const std::string& startText, int sizeIndex,
                       const std::string& translatedText);
    bool Disable(int window);
    // "On/Off": disables an enabled window, enables a disabled one from the row's texts.
    std::string Toggle(int window, const std::string& startText, int sizeIndex,
                       const std::string& translatedText);
    Translation Translate(const std::string& queryText) const;

    static Row Decode(const uint32_t words[5]);

private:
    std::array<Row, kWindows> m_rows;
    std::array<bool, kWindows> m_ours{};
};
