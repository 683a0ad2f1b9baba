#pragma once

#include <cstdint>
#include <string>

// One repetition of a register block: its registers appear again at offset from their own.
struct RegisterSetInfo
{
    std::string name;
    uint32_t offset;

    bool operator==(const RegisterSetInfo&) const = default;
};
