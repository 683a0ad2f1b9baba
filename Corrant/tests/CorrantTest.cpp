#include "Corrant.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace
{

using Fn3 = uint8_t (*)(const char* const*, const char* const*, const char* const*, char* const*, int32_t);
using Fn4 = uint8_t (*)(const char* const*, const char* const*, const char* const*, const char* const*,
                        char* const*, int32_t);
using Fn1 = uint8_t (*)(const char* const*, char* const*, int32_t);

// The library as its callers see it: loaded by file name, functions found by their plain names.
class CorrantLibrary : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_handle = dlopen(CORRANT_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(s_handle, nullptr) << dlerror();
    }
    static void TearDownTestSuite() { dlclose(s_handle); }

    template <typename F>
    static F Find(const char* name)
    {
        void* symbol = dlsym(s_handle, name);
        EXPECT_NE(symbol, nullptr) << name;
        return reinterpret_cast<F>(symbol);
    }

    // Calls an export with text arguments and returns what it wrote into a buffer pre-filled with '#'.
    static std::string Call(const char* name, std::initializer_list<std::string> args)
    {
        const char* p[5] = {};
        size_t i = 0;
        for (const auto& a : args)
            p[i++] = a.c_str();
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        buffer[sizeof buffer - 1] = 0;
        char* out = buffer;
        uint8_t rc = 0;
        if (args.size() == 5)
            rc = Find<Fn4>(name)(&p[0], &p[1], &p[2], &p[3], &out, 0x5a5a);
        else if (args.size() == 4)
            rc = Find<Fn3>(name)(&p[0], &p[1], &p[2], &out, 0x5a5a);
        else
            rc = Find<Fn1>(name)(&p[0], &out, 0x5a5a);
        EXPECT_EQ(rc, 1) << name;
        return buffer;
    }

    static void* s_handle;
};

void* CorrantLibrary::s_handle = nullptr;

std::string Hex(uint64_t v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIx64, v);
    return text;
}

enum class Op
{
    Add,
    Shl,
    Shr,
    And,
    Or
};

struct ArithCase
{
    Op op;
    uint64_t a, b, c;
    unsigned width;
};

// The reference result, from plain integer arithmetic of the given width.
uint64_t Reference(const ArithCase& k)
{
    const uint64_t mask = k.width == 32 ? 0xFFFFFFFFu : ~0ull;
    const uint64_t a = k.a & mask, b = k.b & mask;
    switch (k.op)
    {
    case Op::Add:
        return (a * b + (k.c & mask)) & mask;
    case Op::Shl:
        return k.width == 32 ? (a << (k.b % 32)) & mask : (k.b >= 64 ? 0 : a << k.b);
    case Op::Shr:
        return k.width == 32 ? a >> (k.b % 32) : (k.b >= 64 ? 0 : a >> k.b);
    case Op::And:
        return a & b;
    case Op::Or:
        return a | b;
    }
    return 0;
}

TEST_F(CorrantLibrary, ArithmeticMatchesIntegerReference)
{
    const ArithCase cases[] = {
        {Op::Add, 0xffffffff, 2, 3, 32},
        {Op::Add, 0x12345678, 0x9abcdef0, 0x11, 32},
        {Op::Add, 0xffffffffffffffff, 0xffffffffffffffff, 5, 64},
        {Op::Add, 0x123456789, 0x10, 1, 64},
        {Op::Add, 0, 0, 0, 32},
        {Op::Shl, 1, 33, 0, 32},
        {Op::Shl, 0x80000001, 1, 0, 32},
        {Op::Shl, 1, 63, 0, 64},
        {Op::Shl, 1, 64, 0, 64},
        {Op::Shl, 0xdeadbeef, 200, 0, 64},
        {Op::Shr, 0x80000000, 31, 0, 32},
        {Op::Shr, 0x80000000, 32, 0, 32},
        {Op::Shr, 0x8000000000000000, 63, 0, 64},
        {Op::Shr, 0x8000000000000000, 64, 0, 64},
        {Op::And, 0xf0f0f0f0f0, 0xff00ff00ff, 0, 32},
        {Op::And, 0xf0f0f0f0f0, 0xff00ff00ff, 0, 64},
        {Op::Or, 0x1200000000, 0x34, 0, 32},
        {Op::Or, 0x1200000000, 0x34, 0, 64},
    };
    const char* names[] = {"DoAdd", "ShiftLeft", "ShiftRight", "DoAndOp", "DoOrOp"};
    for (const auto& k : cases)
    {
        const std::string w = std::to_string(k.width);
        const auto name = names[static_cast<int>(k.op)];
        const bool shift = k.op == Op::Shl || k.op == Op::Shr;
        const std::string b = shift ? std::to_string(k.b) : Hex(k.b);
        const std::string got =
            k.op == Op::Add ? Call(name, {Hex(k.a), b, Hex(k.c), w, ""}) : Call(name, {Hex(k.a), b, w, ""});
        EXPECT_EQ(got, Hex(Reference(k))) << name << " " << Hex(k.a) << " " << b << " width " << w;
    }
}

TEST_F(CorrantLibrary, DecimalConversions)
{
    const int64_t values[] = {0, 1, -1, 255, -256, INT64_MAX, INT64_MIN, 1234567890123};
    for (int64_t v : values)
    {
        EXPECT_EQ(Call("DecToHex", {std::to_string(v), ""}), Hex(static_cast<uint64_t>(v))) << v;
        EXPECT_EQ(Call("HexToDec", {Hex(static_cast<uint64_t>(v)), ""}), std::to_string(v)) << v;
    }
    EXPECT_EQ(Call("HexToDec", {"ffffffffffffffff", ""}), "-1");
    EXPECT_EQ(Call("DecToHex", {"-1", ""}), "ffffffffffffffff");
}

// What scanf-style reading implies for text that is not a plain number, and the rule for too many digits.
TEST_F(CorrantLibrary, ReadsTextLikeScanf)
{
    struct
    {
        const char* a;
        const char* width;
        const char* expected; // a OR 0
    } cases[] = {
        {" 1F", "32", "1f"},
        {"1fz", "32", "1f"},
        {"zz", "32", "0"},
        {"", "64", "0"},
        {"0x10", "32", "10"},
        {"-1", "32", "ffffffff"},
        {"123456789", "32", "23456789"},
        {"123456789abcdef012", "64", "3456789abcdef012"},
        {"7", " 64 ", "7"},
        {"7", "64abc", "7"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(Call("DoOrOp", {k.a, "0", k.width, ""}), k.expected) << '"' << k.a << '"';
    EXPECT_EQ(Call("DecToHex", {"  +42xyz", ""}), "2a");
    EXPECT_EQ(Call("ShiftLeft", {"1", "-1", "32", ""}), "80000000");
    EXPECT_EQ(Call("ShiftLeft", {"1", "-1", "64", ""}), "0");
}

TEST_F(CorrantLibrary, OtherWidthsWriteNothing)
{
    for (const char* width : {"16", "0", "", "33", "128"})
    {
        EXPECT_EQ(Call("DoAdd", {"1", "1", "1", width, ""}), std::string(63, '#')) << width;
        EXPECT_EQ(Call("ShiftRight", {"1", "1", width, ""}), std::string(63, '#')) << width;
    }
}

// The longest results need exactly the buffer sizes the header documents.
TEST_F(CorrantLibrary, LongestResultsFitTheDocumentedSizes)
{
    struct
    {
        const char* name;
        const char* in;
        size_t size;
    } cases[] = {{"DecToHex", "-1", CORRANT_HEX_RESULT_SIZE},
                 {"HexToDec", "8000000000000000", CORRANT_DEC_RESULT_SIZE}};
    for (const auto& k : cases)
    {
        const std::string got = Call(k.name, {k.in, ""});
        EXPECT_EQ(got.size() + 1, k.size) << k.name;
        EXPECT_EQ(got.find('#'), std::string::npos);
    }
}

} // namespace
