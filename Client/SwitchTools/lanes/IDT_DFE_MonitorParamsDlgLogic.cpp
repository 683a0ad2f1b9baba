#include "IDT_DFE_MonitorParamsDlgLogic.h"

#include "SettingsStore.h"

#include <algorithm>

namespace
{
constexpr const char* kSection = "Preferences";
constexpr uint32_t kFirstExponent = 9;
// Absent values give the defaults the dialog offers: leak 1, fail at 5 errors, 5 iterations.
constexpr uint32_t kDefaultMaxErrIndex = 4;
constexpr uint32_t kDefaultIterationsIndex = 4;

int Index(const char* name, uint32_t fallback, int last)
{
    return std::clamp(static_cast<int>(ReadRegDword(kSection, name, fallback, HIVE_USER)), 0, last);
}
} // namespace

CIDT_DFE_MonitorParamsDlgLogic::CIDT_DFE_MonitorParamsDlgLogic(const DfeBasis& basis) : m_basis(basis)
{
    BerIntIndex = Index("IDT_DFE_Mon_BER_Int", 0, 8);
    BerExpIndex = Index("IDT_DFE_Mon_BER_Exp", 0, 5);
    LeakIndex = Index("IDT_DFE_Mon_LeakRate", 0, 8);
    MaxErrCountIndex = Index("IDT_DFE_Mon_MaxErrCount", kDefaultMaxErrIndex, 8);
    IterationsIndex = Index("IDT_DFE_Mon_Iterations", kDefaultIterationsIndex, 9);
}

DfeBasis CIDT_DFE_MonitorParamsDlgLogic::Basis() const
{
    return m_basis.WithBer(BerIntIndex, BerExpIndex, kFirstExponent);
}

void CIDT_DFE_MonitorParamsDlgLogic::Accept()
{
    WriteRegDword(kSection, "IDT_DFE_Mon_BER_Int", static_cast<uint32_t>(BerIntIndex), HIVE_USER);
    WriteRegDword(kSection, "IDT_DFE_Mon_BER_Exp", static_cast<uint32_t>(BerExpIndex), HIVE_USER);
    // Names compare without regard to case: this is the value read back as IDT_DFE_Mon_Iterations.
    WriteRegDword(kSection, "IDT_DFE_MON_Iterations", static_cast<uint32_t>(IterationsIndex), HIVE_USER);
    WriteRegDword(kSection, "IDT_DFE_Mon_LeakRate", static_cast<uint32_t>(LeakIndex), HIVE_USER);
    WriteRegDword(kSection, "IDT_DFE_Mon_MaxErrCount", static_cast<uint32_t>(MaxErrCountIndex), HIVE_USER);
    const DfeBasis basis = Basis();
    m_params.Samples = basis.ReadSeconds > 0 ? basis.ReadsPerMeasurement() : DfeMonitorParams{}.Samples;
    m_params.Leak = static_cast<uint32_t>(LeakIndex + 1);
    m_params.FailCount = static_cast<uint64_t>(MaxErrCountIndex + 1);
    m_params.Iterations = static_cast<uint32_t>(IterationsIndex + 1);
}
