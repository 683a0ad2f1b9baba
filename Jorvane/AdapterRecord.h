#pragma once

#include "FtdiDriver.h"
#include "JtagPort.h"

#include <array>
#include <cstdint>
#include <memory>

// The adapter-layer half of one adapter-table record: where the adapter sits, which supported pod
// it matched, its port while open and the state of its eight GPIO pins.
struct AdapterRecord
{
    static constexpr uint32_t GPIO_PINS = GPIO_BANKS * GPIO_PINS_PER_BANK;

    bool IsOpen() const { return port != nullptr; }

    IFtdiDriver* driver = nullptr;
    UsbDeviceInfo usb;
    int32_t podRow = -1;
    std::unique_ptr<IJtagPort> port;
    std::array<uint8_t, GPIO_PINS> levels = {};
    std::array<uint8_t, GPIO_PINS> outputs = {};
};
