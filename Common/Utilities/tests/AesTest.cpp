#include "Aes.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

namespace
{

using Block = std::array<uint8_t, 16>;

std::vector<uint8_t> Hex(const char* text)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; text[i] != 0 && text[i + 1] != 0; i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(std::string(text + i, 2), nullptr, 16)));
    return bytes;
}

Block ToBlock(const std::vector<uint8_t>& bytes)
{
    Block block{};
    std::memcpy(block.data(), bytes.data(), block.size());
    return block;
}

// The independent reference: OpenSSL's AES in ECB mode on one block.
Block OpenSslEncrypt(const std::vector<uint8_t>& key, const Block& plain)
{
    const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_ecb()
                               : key.size() == 24 ? EVP_aes_192_ecb()
                                                  : EVP_aes_256_ecb();
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    Block out{};
    int length = 0;
    EVP_EncryptInit_ex(context, cipher, nullptr, key.data(), nullptr);
    EVP_CIPHER_CTX_set_padding(context, 0);
    EVP_EncryptUpdate(context, out.data(), &length, plain.data(), static_cast<int>(plain.size()));
    EVP_CIPHER_CTX_free(context);
    return out;
}

} // namespace

TEST(Aes, StandardVectorsEncryptAndDecrypt)
{
    struct Case
    {
        const char* key;
        uint32_t lengthInBits;
        const char* cipher;
    };
    const Case cases[] = {
        {"000102030405060708090a0b0c0d0e0f", 128, "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", 192, "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", 256,
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    const Block plain = ToBlock(Hex("00112233445566778899aabbccddeeff"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lengthInBits);
        const std::vector<uint8_t> key = Hex(c.key);
        const Block expected = ToBlock(Hex(c.cipher));
        // The length counts in bytes or in bits alike.
        for (uint32_t length : {static_cast<uint32_t>(key.size()), c.lengthInBits})
        {
            AesContext encrypt{}, decrypt{};
            ASSERT_EQ(AesSetEncryptKey(key.data(), length, &encrypt), 0);
            ASSERT_EQ(AesSetDecryptKey(key.data(), length, &decrypt), 0);
            EXPECT_EQ(encrypt.rounds, 16 * (key.size() / 4 + 6));
            Block out{};
            ASSERT_EQ(AesEncryptBlock(plain.data(), out.data(), &encrypt), 0);
            EXPECT_EQ(out, expected);
            ASSERT_EQ(AesDecryptBlock(out.data(), out.data(), &decrypt), 0); // in place
            EXPECT_EQ(out, plain);
        }
    }
}

TEST(Aes, AgreesWithOpenSslOnRandomKeysAndBlocks)
{
    std::mt19937 random(4096);
    for (size_t keySize : {16u, 24u, 32u})
        for (int round = 0; round < 100; ++round)
        {
            std::vector<uint8_t> key(keySize);
            Block plain{};
            for (uint8_t& b : key)
                b = static_cast<uint8_t>(random());
            for (uint8_t& b : plain)
                b = static_cast<uint8_t>(random());
            AesContext encrypt{}, decrypt{};
            ASSERT_EQ(AesSetEncryptKey(key.data(), static_cast<uint32_t>(keySize), &encrypt), 0);
            ASSERT_EQ(AesSetDecryptKey(key.data(), static_cast<uint32_t>(keySize), &decrypt), 0);
            Block block = plain;
            ASSERT_EQ(AesEncryptBlock(block.data(), block.data(), &encrypt), 0);
            EXPECT_EQ(block, OpenSslEncrypt(key, plain)) << keySize << " " << round;
            ASSERT_EQ(AesDecryptBlock(block.data(), block.data(), &decrypt), 0);
            EXPECT_EQ(block, plain);
        }
}

TEST(Aes, BadKeyLengthsLeaveTheContextAlone)
{
    const uint8_t key[64] = {};
    for (uint32_t length : {0u, 8u, 15u, 20u, 64u, 127u, 129u, 512u})
    {
        AesContext before{}, context{};
        std::memset(&before, 0xA5, sizeof before);
        context = before;
        EXPECT_EQ(AesSetEncryptKey(key, length, &context), 1) << length;
        EXPECT_EQ(AesSetDecryptKey(key, length, &context), 1) << length;
        EXPECT_EQ(std::memcmp(&context, &before, sizeof context), 0) << length;
    }
}

TEST(Aes, ContextsWithoutAScheduleForTheDirectionFail)
{
    const uint8_t key[16] = {1, 2, 3};
    AesContext zeroed{}, encrypt{}, decrypt{};
    ASSERT_EQ(AesSetEncryptKey(key, 16, &encrypt), 0);
    ASSERT_EQ(AesSetDecryptKey(key, 16, &decrypt), 0);
    AesContext badMarker = encrypt;
    badMarker.rounds = 176;

    const Block in{};
    Block out;
    out.fill(0x5A);
    EXPECT_EQ(AesEncryptBlock(in.data(), out.data(), &zeroed), 1);
    EXPECT_EQ(AesDecryptBlock(in.data(), out.data(), &zeroed), 1);
    EXPECT_EQ(AesEncryptBlock(in.data(), out.data(), &badMarker), 1);
    // A schedule of the other direction would give garbage reported as success.
    EXPECT_EQ(AesDecryptBlock(in.data(), out.data(), &encrypt), 1);
    EXPECT_EQ(AesEncryptBlock(in.data(), out.data(), &decrypt), 1);
    Block untouched;
    untouched.fill(0x5A);
    EXPECT_EQ(out, untouched);
}
