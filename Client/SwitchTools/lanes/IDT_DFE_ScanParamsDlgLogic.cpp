#include "IDT_DFE_ScanParamsDlgLogic.h"

#include "SettingsStore.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <algorithm>
#include <charconv>

namespace
{
constexpr const char* kSection = "Preferences";
constexpr uint32_t kFirstExponent = 7;

bool ParseInt(const std::string& text, int64_t& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

int32_t ReadInt(const std::string& name, int32_t fallback)
{
    return static_cast<int32_t>(ReadRegDword(kSection, name, static_cast<uint32_t>(fallback), HIVE_USER));
}

void WriteInt(const std::string& name, int64_t value)
{
    WriteRegDword(kSection, name, static_cast<uint32_t>(value), HIVE_USER);
}
} // namespace

CIDT_DFE_ScanParamsDlgLogic::CIDT_DFE_ScanParamsDlgLogic(const DfeBasis& basis) : m_basis(basis)
{
    const DfeScanParams defaults;
    BerIntIndex = std::clamp(ReadInt("IDT_DFE_Scan_BER_Int", 0), 0, 8);
    BerExpIndex = std::clamp(ReadInt("IDT_DFE_Scan_BER_Exp", 0), 0, 5);
    ClearTaps = ReadInt("IDT_DFE_Scan_ClearTaps", 0) != 0;
    for (int k = 0; k < 5; ++k)
    {
        const DfeTapRange& d = defaults.Taps[k];
        Taps[k].Min = StringPrintf("%d", ReadInt(StringPrintf("IDT_DFE_Scan_Min%d", k), d.Min));
        Taps[k].Max = StringPrintf("%d", ReadInt(StringPrintf("IDT_DFE_Scan_Max%d", k), d.Max));
        Taps[k].Delta = StringPrintf("%d", ReadInt(StringPrintf("IDT_DFE_Scan_Delta%d", k), d.Delta));
        Taps[k].MaxErrs = StringPrintf(
            "%d", ReadInt(StringPrintf("IDT_DFE_Scan_MaxErrs%d", k), static_cast<int32_t>(d.MaxErrs)));
    }
}

DfeBasis CIDT_DFE_ScanParamsDlgLogic::Basis() const
{
    return m_basis.WithBer(BerIntIndex, BerExpIndex, kFirstExponent);
}

DfeTapRange CIDT_DFE_ScanParamsDlgLogic::Typed(int tap) const
{
    // An entry that does not read counts as a tap with one value, so the estimate never divides by zero.
    DfeTapRange r;
    int64_t v = 0;
    r.Min = ParseInt(Taps[tap].Min, v) ? static_cast<int32_t>(std::clamp<int64_t>(v, -64, 64)) : 0;
    r.Max = ParseInt(Taps[tap].Max, v) ? static_cast<int32_t>(std::clamp<int64_t>(v, -64, 64)) : r.Min;
    r.Delta = ParseInt(Taps[tap].Delta, v) ? static_cast<int32_t>(std::clamp<int64_t>(v, 1, 128)) : 1;
    return r;
}

std::string CIDT_DFE_ScanParamsDlgLogic::RatioTimeText() const
{
    const double count =
        static_cast<double>(DfeTapValueCount(Typed(0))) * static_cast<double>(DfeTapValueCount(Typed(1)));
    return StringPrintf("Time = %f seconds", count * Seconds());
}

std::string CIDT_DFE_ScanParamsDlgLogic::OneAtATimeTimeText() const
{
    double count = 0;
    for (int k = 0; k < 5; ++k)
        count += static_cast<double>(DfeTapValueCount(Typed(k)));
    return StringPrintf("Time = %f seconds", count * Seconds());
}

bool CIDT_DFE_ScanParamsDlgLogic::Fail(Field field, int tap, const std::string& text,
                                       const std::string& caption)
{
    m_focus = field;
    m_focusTap = tap;
    GetUserPrompt().MessageBox(text, caption, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool CIDT_DFE_ScanParamsDlgLogic::Check(int tap, DfeTapRange& range)
{
    const DfeTapField& f = kDfeTapFields[tap];
    const std::string limits =
        StringPrintf("Please enter an integer value between %d and %d", f.lMin, f.lMax);
    int64_t min = 0, max = 0, delta = 0, errs = 0;
    if (!ParseInt(Taps[tap].Min, min) || min < f.lMin || min > f.lMax)
        return Fail(kMin, tap, limits, "Invalid value.");
    if (!ParseInt(Taps[tap].Max, max) || max < f.lMin || max > f.lMax)
        return Fail(kMax, tap, limits, "Invalid value.");
    if (max < min)
        return Fail(kMax, tap, "Max must not be less than Min", "Invalid value.");
    if (!ParseInt(Taps[tap].Delta, delta) || delta < 1)
        return Fail(kDelta, tap, "Please enter an integer value greater than 0", "Invalid value.");
    if (!ParseInt(Taps[tap].MaxErrs, errs) || errs < 0)
        return Fail(kMaxErrs, tap, "Please enter a number of errors", "Invalid value.");
    range = {static_cast<int32_t>(min), static_cast<int32_t>(max),
             static_cast<int32_t>(std::min<int64_t>(delta, 128)), static_cast<uint64_t>(errs)};
    return true;
}

bool CIDT_DFE_ScanParamsDlgLogic::Accept(bool ratioScan)
{
    m_focus = kNone;
    DfeScanParams params;
    for (int k = 0; k < 5; ++k)
        if (!Check(k, params.Taps[k]))
            return false;
    params.RatioScan = ratioScan;
    params.ClearTaps = ClearTaps;
    const DfeBasis basis = Basis();
    params.Reads = basis.ReadSeconds > 0 ? basis.ReadsPerMeasurement() : DfeScanParams{}.Reads;
    WriteInt("IDT_DFE_Scan_ClearTaps", ClearTaps ? 1 : 0);
    WriteInt("IDT_DFE_Scan_BER_Int", BerIntIndex);
    WriteInt("IDT_DFE_Scan_BER_Exp", BerExpIndex);
    for (int k = 0; k < 5; ++k)
    {
        WriteInt(StringPrintf("IDT_DFE_Scan_Min%d", k), params.Taps[k].Min);
        WriteInt(StringPrintf("IDT_DFE_Scan_Max%d", k), params.Taps[k].Max);
        WriteInt(StringPrintf("IDT_DFE_Scan_Delta%d", k), params.Taps[k].Delta);
        WriteInt(StringPrintf("IDT_DFE_Scan_MaxErrs%d", k), static_cast<int64_t>(params.Taps[k].MaxErrs));
    }
    m_params = params;
    return true;
}
