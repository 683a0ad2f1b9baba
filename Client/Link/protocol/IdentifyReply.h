#pragma once

#include "ServerInfoRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The probe search's exchange: a bare identification request (type 9, no body) broadcast to the
// search port, and one datagram per probe in answer: a type-10 frame holding the server information
// record, whose byte 24 carries the probe's status instead of the server version.
namespace IdentifyReply
{
constexpr size_t kDatagramSize = 8 + ServerInfoRecord::kSize; // 144
constexpr size_t kStatusOffset = 24;

enum Status : uint8_t
{
    STATUS_READY_TCP = 1,
    STATUS_BUSY = 2,
    STATUS_NOT_AVAILABLE = 3,
    STATUS_READY_UDP = 4,
};

enum class Check
{
    OK,
    WRONG_SIZE,   // the datagram is not 144 bytes
    WRONG_TYPE,   // the header's type is not 10
    WRONG_LENGTH, // the header's body length is not 136
};

std::array<uint8_t, 8> EncodeRequest();
// The answer a probe with identity and status sends.
std::vector<uint8_t> Encode(const ServerInfoRecord& identity, uint8_t status);
Check Validate(std::span<const uint8_t> datagram);
// The record of a datagram that passed Validate.
ServerInfoRecord DecodeRecord(std::span<const uint8_t> datagram);
uint8_t DecodeStatus(std::span<const uint8_t> datagram);
} // namespace IdentifyReply
