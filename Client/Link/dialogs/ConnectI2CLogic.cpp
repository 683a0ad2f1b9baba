/*
 * Lists the I2C channels in use and packs the chosen channel, address and device class into one
 * connection parameter. Fill has to run first, since it builds the list that m_channel indexes.
 * Accept stores the address and its size only after both checks pass.
 */
#include "ConnectI2CLogic.h"

#include "ConnectDialogKind.h"
#include "I2CAccess.h"
#include "NumberNotation.h"
#include "SettingsStore.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

namespace
{
const char kSection[] = "Preferences";
const char kAddress[] = "I2C_ConnAddress";
const char kAddressSize[] = "I2C_ConnAddressSize";
} // namespace

void CConnectI2CLogic::Fill()
{
    m_access.Enumerate();
    m_channels.clear();
    for (int32_t i = 0; i < CI2CAccess::kChannels; ++i)
    {
        const CI2CAccess::Channel& channel = m_access.ChannelRecord(i);
        if (channel.used)
            m_channels.emplace_back(i, StringPrintf("%d: %s", i, channel.info.description.c_str()));
    }
    m_channel = m_channels.empty() ? -1 : 0;
    // A stored size other than 10 means 7-bit addressing.
    m_tenBit = ReadRegDword(kSection, kAddressSize, 7, HIVE_USER) == 10;
    m_address = StringPrintf("%Xh", ReadRegDword(kSection, kAddress, 0, HIVE_USER));
}

bool CConnectI2CLogic::Accept(int32_t& kind, uint32_t& parameter)
{
    if (m_channel < 0)
    {
        GetUserPrompt().Beep(MB_OK);
        return false;
    }
    uint32_t address = 0;
    if (!ParseDwordEntry(m_address, &address, true))
        return false;
    if (address > (m_tenBit ? 0x3FFu : 0x7Fu))
    {
        ShowMessage("Address out of range.");
        return false;
    }
    WriteRegDword(kSection, kAddress, address, HIVE_USER);
    WriteRegDword(kSection, kAddressSize, m_tenBit ? 10 : 7, HIVE_USER);
    // m_channel is a list position, not a channel number: with only channel 1 in use, position 0
    // yields 1.
    const uint32_t channel = static_cast<uint32_t>(m_channels[static_cast<size_t>(m_channel)].first);
    kind = m_tenBit ? CONNECT_I2C_10BIT : CONNECT_I2C_7BIT;
    // Address 39h on channel 1 with class 2 gives 00390102h.
    parameter = address << 16 | channel << 8 | m_class;
    return true;
}
