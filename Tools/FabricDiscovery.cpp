#include "FabricDiscovery.h"

#include "Discovery.h"
#include "FrameworkPlatform.h"
#include "FrameworkStatus.h"
#include "NetworkContainer.h"
#include "RioHal.h"
#include "SettingsStore.h"
#include "StatusCodes.h"
#include "UserPrompt.h"

namespace
{
constexpr uint32_t kResponseTimeout = 0x100;
constexpr uint32_t kLinkTimeout = 0x200;
constexpr uint32_t kPriority = 2;
constexpr uint32_t kLocalDevice = 0xFFFFFFFF;

// The walk's step failures reach the person as message boxes; the walk goes on where it can.
int32_t ShowStepError(const char* text, int32_t, void*)
{
    ShowMessage(text, MB_OK | MB_ICONERROR);
    return 1;
}

// A command-line walk shows its failures and its result, not its progress.
void RegisterCallbacks()
{
    RegisterProgressReportCallback(nullptr, nullptr);
    RegisterLogCallback(nullptr, nullptr);
    RegisterFoundPECallback(nullptr, nullptr);
    RegisterReportErrorCallback(&ShowStepError, nullptr);
}
} // namespace

CFabricDiscovery::CFabricDiscovery() : m_pes(kCapacity), m_conns(kCapacity)
{
    m_net = RioNetwork{0, 0, kCapacity, kCapacity, m_pes.data(), m_conns.data()};
}

CFabricDiscovery::~CFabricDiscovery()
{
    FreeRoutes();
    // A later walk by another caller must not show this command's message boxes.
    RegisterReportErrorCallback(nullptr, nullptr);
}

void CFabricDiscovery::FreeRoutes()
{
    TWFM_FreePERoutes(m_pes.data(), m_net.ulNumPEs);
}

int32_t CFabricDiscovery::Run(bool enumerate, const std::vector<uint32_t>& scanIds)
{
    uint16_t hostId = 0;
    int32_t status = HostDestID(enumerate, hostId);
    if (status != 0)
        return status;
    FreeRoutes();
    RegisterCallbacks();
    TWFM_ClearLinkFailure();
    status = Discover(Flags(enumerate), kResponseTimeout, kLinkTimeout, scanIds.data(),
                      static_cast<uint32_t>(scanIds.size()), kPriority, hostId, kFirstDestID,
                      kDestIDIncrement, nullptr, &m_net);
    return TWFM_CallerStatus(status, &FrameworkStatusToAppStatus);
}

// With the destination-ID size setting at 16 the target-access object marks every request large, so
// the walk must use 16-bit IDs too, as the enumeration dialog asks: probe ID FFFFh.
uint32_t CFabricDiscovery::Flags(bool enumerate)
{
    return (enumerate ? TWFM_DISC_ENUMERATE : 0) | (LongIDs() ? TWFM_DISC_USE_LONG_DEST_IDS : 0);
}

bool CFabricDiscovery::LongIDs()
{
    return GetDefaultDestIDSize() == 16;
}

// Enumeration gives the host its ID; a plain discovery takes the one it has (of the size the walk
// uses), and a host without one (the probe's own ID FFh or FFFFh, FEh or FFFEh unassigned) cannot hold
// locks or receive answers.
int32_t CFabricDiscovery::HostDestID(bool enumerate, uint16_t& id) const
{
    id = kHostDestID;
    if (enumerate)
        return 0;
    uint16_t id8 = 0xFF;
    uint16_t id16 = 0xFFFF;
    const int32_t status = CRioHal::GetInstance()->GetDeviceID(0, kLocalDevice, 0, &id8, &id16);
    if (status != 0)
        return status;
    const uint16_t none = LongIDs() ? 0xFFFF : 0xFF;
    id = LongIDs() ? id16 : id8;
    if (id == none || id == none - 1)
    {
        ShowMessage("The host PE has no destination ID of its own: enumerate the fabric (--enumerate).",
                    MB_OK | MB_ICONERROR);
        return TW_ERR_INVALID_PARAMETER;
    }
    return 0;
}
