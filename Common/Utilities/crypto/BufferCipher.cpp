/*
 * Runs a buffer through AES-256 where it lies, one 16-byte block at a time. Both public calls
 * share one template and differ only in the schedule builder and block function they pass in.
 */
#include "BufferCipher.h"

#include "Aes.h"
#include "FixedHex.h"
#include "SettingsStore.h"

#include <array>
#include <string>

#ifndef TARNWICK_RELEASE_INFO_KEY
#define TARNWICK_RELEASE_INFO_KEY ""
#endif

namespace
{
constexpr size_t kBlock = 16;

bool ParseKey(const std::string& text, std::array<uint8_t, 32>& key)
{
    // Two digits fill each of the 32 bytes, so characters 6 and 7 give key[3].
    if (text.size() != 2 * key.size())
        return false;
    for (size_t i = 0; i < key.size(); ++i)
    {
        uint32_t byte = 0;
        if (!ParseFixedHex(std::string_view(text).substr(2 * i, 2), byte))
            return false;
        key[i] = uint8_t(byte);
    }
    return true;
}

bool ReleaseInfoKey(std::array<uint8_t, 32>& key)
{
    std::string text;
    ReadRegString("Updates", "ReleaseInfoKey", TARNWICK_RELEASE_INFO_KEY, text, HIVE_MACHINE);
    return ParseKey(text, key);
}

template <typename SetKey, typename Transform>
bool TransformBuffer(uint8_t* buffer, size_t length, SetKey setKey, Transform transform)
{
    std::array<uint8_t, 32> key{};
    AesContext context{};
    // All checks come before the first block is changed; a length such as 20 fails before the
    // settings are read.
    if (length % kBlock != 0 || !ReleaseInfoKey(key) || setKey(key.data(), 32, &context) != 0)
        return false;
    for (size_t at = 0; at < length; at += kBlock)
        transform(buffer + at, buffer + at, &context);
    return true;
}
} // namespace

bool EncipherBuffer(uint8_t* buffer, size_t length)
{
    return TransformBuffer(buffer, length, AesSetEncryptKey, AesEncryptBlock);
}

bool DecipherBuffer(uint8_t* buffer, size_t length)
{
    return TransformBuffer(buffer, length, AesSetDecryptKey, AesDecryptBlock);
}
