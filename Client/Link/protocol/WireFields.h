#pragma once

#include "BodyReader.h"
#include "BodyWriter.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

// A wire body is declared once as a list of (offset, member) pairs: a type with `Message`, the body
// size `kSize` and `Fields(message, field)`, which calls field(offset, member) for every field in
// offset order. The encoder, the decoder and the compile-time layout check all walk that one list;
// a field's width is its member's type (uint8_t, uint16_t, uint32_t, int32_t).
template <class Body>
std::vector<uint8_t> EncodeBody(const typename Body::Message& message)
{
    CBodyWriter writer(Body::kSize);
    Body::Fields(message, [&](size_t at, const auto& value) { writer.Put(at, value); });
    return writer.Take();
}

// Reads the fields from the first kSize bytes; false (message untouched) when fewer came.
template <class Body>
bool DecodeBody(std::span<const uint8_t> bytes, typename Body::Message& message)
{
    if (bytes.size() < Body::kSize)
        return false;
    CBodyReader reader(bytes.first(Body::kSize));
    typename Body::Message decoded{};
    Body::Fields(decoded, [&](size_t at, auto& value) { reader.Get(at, value); });
    if (reader.Ok())
        message = decoded;
    return reader.Ok();
}

// True when the fields ascend, do not overlap and end within the body.
template <class Body>
constexpr bool FieldsFitBody()
{
    typename Body::Message message{};
    size_t end = 0;
    bool fit = true;
    Body::Fields(message,
                 [&](size_t at, const auto& value)
                 {
                     fit = fit && at >= end && at + sizeof value <= Body::kSize;
                     end = at + sizeof value;
                 });
    return fit;
}
