#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CI2CAccess;

// The I2C page of the connection dialog: a channel of the I2C access object, 7- or 10-bit addressing,
// the device class and the device address in any number notation. The address and addressing are
// remembered for next time.
class CConnectI2CLogic
{
public:
    static constexpr std::array<const char*, 2> kDeviceClasses = {"Class 1: word-addressed registers",
                                                                  "Class 2: Tsi switch I2C slave"};

    explicit CConnectI2CLogic(CI2CAccess& access) : m_access(access) {}

    // Lists the channels found now and preselects the remembered address and addressing.
    void Fill();
    // One text per listed channel and the channel index (0 or 1) it stands for.
    const std::vector<std::pair<int32_t, std::string>>& Channels() const { return m_channels; }

    int ChannelIndex() const { return m_channel; }
    void SelectChannel(int index)
    {
        m_channel = index >= 0 && index < static_cast<int>(m_channels.size()) ? index : -1;
    }
    bool TenBit() const { return m_tenBit; }
    void SetTenBit(bool tenBit) { m_tenBit = tenBit; }
    // 1 or 2.
    uint16_t DeviceClass() const { return m_class; }
    void SetDeviceClass(uint16_t deviceClass) { m_class = deviceClass == 2 ? 2 : 1; }
    const std::string& AddressText() const { return m_address; }
    void SetAddressText(std::string text) { m_address = std::move(text); }

    // Dialog kind 7 (7-bit) or 8 (10-bit) with address << 16 | channel << 8 | class. Refusals: a beep
    // without a channel, "Invalid data entry." or "Address out of range." for the address.
    bool Accept(int32_t& kind, uint32_t& parameter);

private:
    CI2CAccess& m_access;
    std::vector<std::pair<int32_t, std::string>> m_channels;
    int m_channel = -1;
    bool m_tenBit = false;
    uint16_t m_class = 1;
    std::string m_address;
};
