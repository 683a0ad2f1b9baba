#pragma once

#include <cstdint>

// A key schedule for one direction of the AES block cipher (FIPS-197).
struct AesContext
{
    // 4 x (rounds + 1) round-key words.
    uint32_t roundKeys[60];
    // 16 x rounds: 160, 192 or 224. Any other value marks the context as holding no key schedule.
    uint8_t rounds;
    // AES_ENCRYPT or AES_DECRYPT: a schedule used in the wrong direction fails instead of giving garbage.
    uint8_t direction;
};

constexpr uint8_t AES_ENCRYPT = 1;
constexpr uint8_t AES_DECRYPT = 2;

// Build the schedule of a key of 16, 24 or 32 bytes; keyLength is in bytes or bits (16 or 128, 24 or
// 192, 32 or 256). Returns 0, or 1 for any other length with the context left untouched.
int AesSetEncryptKey(const uint8_t* key, uint32_t keyLength, AesContext* context);
int AesSetDecryptKey(const uint8_t* key, uint32_t keyLength, AesContext* context);

// One 16-byte block; input and output may be the same buffer. Returns 0, or 1 without writing when the
// context holds no schedule for this direction.
int AesEncryptBlock(const uint8_t* input, uint8_t* output, const AesContext* context);
int AesDecryptBlock(const uint8_t* input, uint8_t* output, const AesContext* context);
