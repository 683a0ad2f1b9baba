#include "SimPod.h"

CSimPod::CSimPod(std::string product, uint32_t location)
{
    usb.vendorId = 0x0403;
    usb.productId = 0x6010;
    usb.bcdDevice = 0x0700;
    usb.product = std::move(product);
    usb.location = location;
}

bool CSimPod::Clock(bool tms, bool tdi)
{
    ++tckCount;
    uint32_t total = 0;
    for (const CSimDevice& device : devices)
        total += device.DataLength();
    // TDI enters the last device; each device's TDO feeds the one before it.
    bool bit = tdi;
    for (size_t i = devices.size(); i-- > 0;)
        bit = devices[i].Clock(tms, bit, total - devices[i].DataLength());
    return bit;
}

void CSimPod::SetBank(uint32_t bank, uint8_t bankLevels, uint8_t bankOutputs)
{
    gpioHistory.push_back({bank, bankLevels, bankOutputs});
    const bool wasAsserted = TrstAsserted();
    for (uint32_t i = 0; i < 4; ++i)
    {
        levels[bank * 4 + i] = (bankLevels >> i) & 1u;
        outputs[bank * 4 + i] = (bankOutputs >> i) & 1u;
    }
    if (TrstAsserted() && !wasAsserted)
        for (CSimDevice& device : devices)
            device.AssertTrst();
}

uint8_t CSimPod::ReadBank(uint32_t bank) const
{
    uint8_t value = 0;
    for (uint32_t i = 0; i < 4; ++i)
    {
        const uint32_t pin = bank * 4 + i;
        const uint8_t level = outputs[pin] != 0 ? levels[pin] : externalLevels[pin];
        value = static_cast<uint8_t>(value | (level & 1u) << i);
    }
    return value;
}
