#include "Aes.h"

#include "ByteOrder.h"

#include <array>
#include <cstring>

// Table-driven AES after FIPS-197. The state is four big-endian column words; each table entry combines
// SubBytes and MixColumns (or their inverses) for one byte position, so a round is sixteen lookups.
// All tables are computed at compile time from the field arithmetic that defines the S-box.
namespace
{

using Table = std::array<uint32_t, 256>;
using Bytes = std::array<uint8_t, 256>;

constexpr uint8_t Times2(uint8_t x)
{
    return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0));
}

constexpr uint8_t Multiply(uint8_t a, uint8_t b)
{
    uint8_t product = 0;
    for (; b != 0; b >>= 1, a = Times2(a))
        if (b & 1)
            product ^= a;
    return product;
}

constexpr uint8_t Inverse(uint8_t x)
{
    // x^254 is the multiplicative inverse in GF(2^8), and 0 for 0.
    uint8_t result = 1;
    for (int i = 0; i < 254; ++i)
        result = Multiply(result, x);
    return x == 0 ? 0 : result;
}

constexpr uint8_t Rotl8(uint8_t x, int n)
{
    return static_cast<uint8_t>((x << n) | (x >> (8 - n)));
}

constexpr Bytes MakeSBox()
{
    Bytes box{};
    for (int i = 0; i < 256; ++i)
    {
        const uint8_t b = Inverse(static_cast<uint8_t>(i));
        box[i] = static_cast<uint8_t>(b ^ Rotl8(b, 1) ^ Rotl8(b, 2) ^ Rotl8(b, 3) ^ Rotl8(b, 4) ^ 0x63);
    }
    return box;
}

constexpr Bytes kSBox = MakeSBox();

constexpr Bytes MakeInvSBox()
{
    Bytes box{};
    for (int i = 0; i < 256; ++i)
        box[kSBox[i]] = static_cast<uint8_t>(i);
    return box;
}

constexpr Bytes kInvSBox = MakeInvSBox();

constexpr uint32_t Word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return (uint32_t{b0} << 24) | (uint32_t{b1} << 16) | (uint32_t{b2} << 8) | b3;
}

constexpr uint32_t RotateRight(uint32_t x, int n)
{
    return n == 0 ? x : (x >> n) | (x << (32 - n));
}

// Column of MixColumns (coefficients 2 1 1 3) or InvMixColumns (14 9 13 11) for one byte at the top,
// turned right by 8 x position for the byte's row.
constexpr Table MakeRoundTable(const Bytes& box, const std::array<uint8_t, 4>& coefficients, int position)
{
    Table table{};
    for (int i = 0; i < 256; ++i)
    {
        const uint8_t s = box[i];
        table[i] = RotateRight(Word(Multiply(s, coefficients[0]), Multiply(s, coefficients[1]),
                                    Multiply(s, coefficients[2]), Multiply(s, coefficients[3])),
                               8 * position);
    }
    return table;
}

// The last round has no MixColumns: the substituted byte alone, in the byte of its row.
constexpr Table MakeLastTable(const Bytes& box, int position)
{
    Table table{};
    for (int i = 0; i < 256; ++i)
        table[i] = uint32_t{box[i]} << (24 - 8 * position);
    return table;
}

constexpr std::array<uint8_t, 4> kMix{2, 1, 1, 3};
constexpr std::array<uint8_t, 4> kInvMix{14, 9, 13, 11};

constexpr std::array<Table, 4> kTe{MakeRoundTable(kSBox, kMix, 0), MakeRoundTable(kSBox, kMix, 1),
                                   MakeRoundTable(kSBox, kMix, 2), MakeRoundTable(kSBox, kMix, 3)};
constexpr std::array<Table, 4> kTd{MakeRoundTable(kInvSBox, kInvMix, 0), MakeRoundTable(kInvSBox, kInvMix, 1),
                                   MakeRoundTable(kInvSBox, kInvMix, 2),
                                   MakeRoundTable(kInvSBox, kInvMix, 3)};
constexpr std::array<Table, 4> kTeLast{MakeLastTable(kSBox, 0), MakeLastTable(kSBox, 1),
                                       MakeLastTable(kSBox, 2), MakeLastTable(kSBox, 3)};
constexpr std::array<Table, 4> kTdLast{MakeLastTable(kInvSBox, 0), MakeLastTable(kInvSBox, 1),
                                       MakeLastTable(kInvSBox, 2), MakeLastTable(kInvSBox, 3)};

constexpr uint8_t Byte(uint32_t word, int position)
{
    return static_cast<uint8_t>(word >> (24 - 8 * position));
}

// Key words for 16, 24 or 32 bytes given in bytes or bits; 0 for any other length.
int KeyWords(uint32_t keyLength)
{
    switch (keyLength)
    {
    case 16:
    case 128:
        return 4;
    case 24:
    case 192:
        return 6;
    case 32:
    case 256:
        return 8;
    default:
        return 0;
    }
}

uint32_t SubWord(uint32_t w)
{
    return Word(kSBox[Byte(w, 0)], kSBox[Byte(w, 1)], kSBox[Byte(w, 2)], kSBox[Byte(w, 3)]);
}

// Key expansion of FIPS-197 section 5.2 into schedule; returns the number of rounds.
int ExpandKey(const uint8_t* key, int nk, uint32_t* schedule)
{
    const int rounds = nk + 6;
    for (int i = 0; i < nk; ++i)
        schedule[i] = LoadBe32(key + 4 * i);
    uint8_t rcon = 1;
    for (int i = nk; i < 4 * (rounds + 1); ++i)
    {
        uint32_t temp = schedule[i - 1];
        if (i % nk == 0)
        {
            temp = SubWord(RotateRight(temp, 24)) ^ (uint32_t{rcon} << 24);
            rcon = Times2(rcon);
        }
        else if (nk > 6 && i % nk == 4)
            temp = SubWord(temp);
        schedule[i] = schedule[i - nk] ^ temp;
    }
    return rounds;
}

// The equivalent inverse cipher's schedule: round keys in reverse order, InvMixColumns on the middle ones.
void InvertSchedule(uint32_t* schedule, int rounds)
{
    for (int i = 0, j = 4 * rounds; i < j; i += 4, j -= 4)
        for (int k = 0; k < 4; ++k)
            std::swap(schedule[i + k], schedule[j + k]);
    for (int i = 4; i < 4 * rounds; ++i)
    {
        const uint32_t w = schedule[i];
        schedule[i] = kTd[0][kSBox[Byte(w, 0)]] ^ kTd[1][kSBox[Byte(w, 1)]] ^ kTd[2][kSBox[Byte(w, 2)]] ^
                      kTd[3][kSBox[Byte(w, 3)]];
    }
}

int SetKey(const uint8_t* key, uint32_t keyLength, AesContext* context, uint8_t direction)
{
    const int nk = KeyWords(keyLength);
    if (nk == 0 || key == nullptr || context == nullptr)
        return 1;
    uint32_t schedule[60];
    const int rounds = ExpandKey(key, nk, schedule);
    if (direction == AES_DECRYPT)
        InvertSchedule(schedule, rounds);
    std::memcpy(context->roundKeys, schedule, sizeof schedule);
    context->direction = direction;
    context->rounds = static_cast<uint8_t>(16 * rounds);
    return 0;
}

// Rounds of a context usable in direction, or 0.
int RoundsOf(const AesContext* context, uint8_t direction)
{
    if (context == nullptr || context->direction != direction)
        return 0;
    const int marker = context->rounds;
    return (marker == 160 || marker == 192 || marker == 224) ? marker / 16 : 0;
}

// One round over the state. Encryption takes row r of column c + r, decryption of column c - r.
void Round(const std::array<Table, 4>& t, const uint32_t* s, const uint32_t* rk, uint32_t* out, int step)
{
    for (int c = 0; c < 4; ++c)
        out[c] = t[0][Byte(s[c], 0)] ^ t[1][Byte(s[(c + step) & 3], 1)] ^
                 t[2][Byte(s[(c + 2 * step) & 3], 2)] ^ t[3][Byte(s[(c + 3 * step) & 3], 3)] ^ rk[c];
}

void Cipher(const std::array<Table, 4>& t, const std::array<Table, 4>& last, int step, const uint8_t* input,
            uint8_t* output, const AesContext* context, int rounds)
{
    const uint32_t* rk = context->roundKeys;
    uint32_t s[4], u[4];
    for (int c = 0; c < 4; ++c)
        s[c] = LoadBe32(input + 4 * c) ^ rk[c];
    for (int r = 1; r < rounds; ++r)
    {
        Round(t, s, rk + 4 * r, u, step);
        std::memcpy(s, u, sizeof s);
    }
    Round(last, s, rk + 4 * rounds, u, step);
    for (int c = 0; c < 4; ++c)
        StoreBe32(output + 4 * c, u[c]);
}

} // namespace

int AesSetEncryptKey(const uint8_t* key, uint32_t keyLength, AesContext* context)
{
    return SetKey(key, keyLength, context, AES_ENCRYPT);
}

int AesSetDecryptKey(const uint8_t* key, uint32_t keyLength, AesContext* context)
{
    return SetKey(key, keyLength, context, AES_DECRYPT);
}

int AesEncryptBlock(const uint8_t* input, uint8_t* output, const AesContext* context)
{
    const int rounds = RoundsOf(context, AES_ENCRYPT);
    if (rounds == 0 || input == nullptr || output == nullptr)
        return 1;
    Cipher(kTe, kTeLast, 1, input, output, context, rounds);
    return 0;
}

int AesDecryptBlock(const uint8_t* input, uint8_t* output, const AesContext* context)
{
    const int rounds = RoundsOf(context, AES_DECRYPT);
    if (rounds == 0 || input == nullptr || output == nullptr)
        return 1;
    Cipher(kTd, kTdLast, 3, input, output, context, rounds);
    return 0;
}
