#include "IDT_DFE_AdjustParamsDlgLogic.h"

#include "SettingsStore.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <algorithm>
#include <charconv>

namespace
{
constexpr const char* kSection = "Preferences";
constexpr uint32_t kFirstExponent = 7;

int Index(const std::string& name, uint32_t fallback, int last)
{
    return std::clamp(static_cast<int>(ReadRegDword(kSection, name, fallback, HIVE_USER)), 0, last);
}

void Write(const std::string& name, uint32_t value)
{
    WriteRegDword(kSection, name, value, HIVE_USER);
}
} // namespace

CIDT_DFE_AdjustParamsDlgLogic::CIDT_DFE_AdjustParamsDlgLogic(const DfeBasis& basis) : m_basis(basis)
{
    BerIntIndex = Index("IDT_DFE_Adj_BER_Int", 0, 8);
    BerExpIndex = Index("IDT_DFE_Adj_BER_Exp", 0, 5);
    IterationsIndex = Index("IDT_DFE_Adj_Iterations", 3, 9);
    for (int i = 0; i < 5; ++i)
    {
        Steps[i].Enabled = Index(StringPrintf("IDT_DFE_Adj_Enable%d", i), i < 4 ? 1 : 0, 1) != 0;
        Steps[i].TapIndex = Index(StringPrintf("IDT_DFE_Adj_Tap%d", i), i < 4 ? i + 1 : 0, 4);
        Steps[i].Delta =
            StringPrintf("%u", ReadRegDword(kSection, StringPrintf("IDT_DFE_Adj_Delta%d", i), 1, HIVE_USER));
    }
}

DfeBasis CIDT_DFE_AdjustParamsDlgLogic::Basis() const
{
    return m_basis.WithBer(BerIntIndex, BerExpIndex, kFirstExponent);
}

bool CIDT_DFE_AdjustParamsDlgLogic::Accept()
{
    m_focus = -1;
    DfeAdjustParams params;
    params.Sequence.clear();
    std::array<uint32_t, 5> deltas{};
    for (int i = 0; i < 5; ++i)
    {
        const std::string& text = Steps[i].Delta;
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, deltas[i]);
        if (text.empty() || ec != std::errc() || ptr != end || deltas[i] > 63)
        {
            m_focus = i;
            GetUserPrompt().MessageBox("Please enter an integer value between 0 and 63", "Invalid value.",
                                       MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        if (Steps[i].Enabled)
            params.Sequence.push_back({Steps[i].TapIndex, static_cast<int32_t>(deltas[i])});
    }
    Write("IDT_DFE_Adj_BER_Int", static_cast<uint32_t>(BerIntIndex));
    Write("IDT_DFE_Adj_BER_Exp", static_cast<uint32_t>(BerExpIndex));
    Write("IDT_DFE_Adj_Iterations", static_cast<uint32_t>(IterationsIndex));
    for (int i = 0; i < 5; ++i)
    {
        Write(StringPrintf("IDT_DFE_Adj_Enable%d", i), Steps[i].Enabled ? 1 : 0);
        Write(StringPrintf("IDT_DFE_Adj_Tap%d", i), static_cast<uint32_t>(Steps[i].TapIndex));
        Write(StringPrintf("IDT_DFE_Adj_Delta%d", i), deltas[i]);
    }
    const DfeBasis basis = Basis();
    params.Reads = basis.ReadSeconds > 0 ? basis.ReadsPerMeasurement() : DfeAdjustParams{}.Reads;
    params.Iterations = static_cast<uint32_t>(IterationsIndex + 1);
    m_params = params;
    return true;
}
