#pragma once

#include <cstddef>
#include <cstdint>

// AES-256 in ECB mode, in place, under the release-information key. That key is not built into the
// program text: it is 64 hexadecimal digits in the machine settings (section "Updates", value
// "ReleaseInfoKey"), else the build setting TARNWICK_RELEASE_INFO_KEY, so whoever produces release
// information sets the same value in both places.
//
// Both return false without touching the buffer when length is not a multiple of 16 or no valid key is
// set; otherwise every 16-byte block is enciphered (deciphered) and they return true.
bool EncipherBuffer(uint8_t* buffer, size_t length);
bool DecipherBuffer(uint8_t* buffer, size_t length);
