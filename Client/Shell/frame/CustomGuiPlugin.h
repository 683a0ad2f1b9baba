#pragma once

// The exports of a custom-GUI plug-in: a shared library in the plug-in folder, built against this header
// and the same Qt as Tarnwick. Every export is looked up by name before any is called.
#include <cstdint>

extern "C"
{
    // Given the first free command identifier; returns the next free one after the plug-in's own block
    // (all of them within 33137-33999).
    using SetCommandBaseIDFn = uint16_t (*)(uint16_t firstFree);
    // Called when the plug-ins are unloaded, whenever Initialize ran.
    using CleanUpFn = void (*)();
    // owner is the main window (a QMainWindow).
    using InitializeFn = void (*)(void* owner);
    // 0 while a device was returned: its Device Identity (device ID in bits 31-16, vendor ID in 15-0).
    using GetSupportedDeviceFn = int32_t (*)(uint32_t* identity);
}
