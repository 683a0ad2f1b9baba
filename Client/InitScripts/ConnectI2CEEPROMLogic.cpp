#include "ConnectI2CEEPROMLogic.h"

#include "EepromAddrDlgLogic.h"
#include "I2CAccess.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

CConnectI2CEEPROMLogic::CConnectI2CEEPROMLogic(CI2CAccess& access)
{
    access.Enumerate();
    for (int32_t i = 0; i < CI2CAccess::kChannels; ++i)
    {
        const CI2CAccess::Channel& channel = access.ChannelRecord(i);
        if (!channel.used)
            continue;
        m_entries.push_back(StringPrintf("%s\t%d", channel.info.description.c_str(), i));
        m_channels.push_back(uint16_t(i));
    }
}

int32_t CConnectI2CEEPROMLogic::InitialAddressIndex() const
{
    return CEepromAddrDlgLogic::InitialIndex();
}

std::optional<std::pair<uint16_t, uint8_t>> CConnectI2CEEPROMLogic::Ok(int32_t entry,
                                                                       int32_t addressIndex) const
{
    if (entry < 0 || entry >= int32_t(m_channels.size()))
    {
        ShowMessage("Please select an I2C pod", MB_OK | MB_ICONEXCLAMATION);
        return std::nullopt;
    }
    return std::make_pair(m_channels[size_t(entry)], CEepromAddrDlgLogic::Ok(addressIndex));
}
