// Feeds arbitrary texts to every function of the library: the first byte picks the width, the rest is
// cut at zero bytes into the arguments. A result must be terminated text of hexadecimal (or, from
// HexToDec, signed decimal) digits that fits the documented buffer, which is allocated to exactly that
// size so that one byte more is caught.
#include "Corrant.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
void Check(const char* result, size_t size, bool decimal)
{
    const size_t length = strnlen(result, size);
    if (length == size)
        std::abort();
    for (size_t i = 0; i < length; ++i)
    {
        const char c = result[i];
        const bool ok = decimal ? ((c >= '0' && c <= '9') || (c == '-' && i == 0))
                                : ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
        if (!ok)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const char* const widths[] = {"32", "64", "16", " 64", "-32"};
    std::vector<std::string> texts;
    std::string current;
    for (size_t i = 1; i < size; ++i)
        data[i] == 0 ? (texts.push_back(current), current.clear()) : void(current += char(data[i]));
    texts.push_back(current);
    texts.resize(std::max<size_t>(texts.size(), 4));
    const char* a = texts[0].c_str();
    const char* b = texts[1].c_str();
    const char* c = texts[2].c_str();
    const char* width = data[0] < 250 ? widths[data[0] % 5] : texts[3].c_str();

    const auto hexBuffer = std::make_unique<char[]>(CORRANT_HEX_RESULT_SIZE);
    const auto decBuffer = std::make_unique<char[]>(CORRANT_DEC_RESULT_SIZE);
    char* hex = hexBuffer.get();
    char* dec = decBuffer.get();
    auto run = [&](auto call)
    {
        std::memset(hex, 0, CORRANT_HEX_RESULT_SIZE);
        if (call() != 1)
            std::abort();
        Check(hex, CORRANT_HEX_RESULT_SIZE, false);
    };
    run([&] { return DoAdd(&a, &b, &c, &width, &hex, 0); });
    run([&] { return ShiftLeft(&a, &b, &width, &hex, 0); });
    run([&] { return ShiftRight(&a, &b, &width, &hex, 0); });
    run([&] { return DoAndOp(&a, &b, &width, &hex, 0); });
    run([&] { return DoOrOp(&a, &b, &width, &hex, 0); });
    run([&] { return DecToHex(&a, &hex, 0); });
    std::memset(dec, 0, CORRANT_DEC_RESULT_SIZE);
    if (HexToDec(&a, &dec, 0) != 1)
        std::abort();
    Check(dec, CORRANT_DEC_RESULT_SIZE, true);
    return 0;
}
