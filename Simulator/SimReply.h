#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

// What the simulated probe sends back for one request: the frame in the pieces the client reads
// it in (over UDP each piece is its own datagram), or nothing.
struct SimReply
{
    std::vector<std::vector<uint8_t>> pieces;
    bool closeLink = false; // forget the client after this request
    uint32_t delayMs = 0;   // held back this long on top of the configured delay

    // A frame of type whose header is the first piece and whose body follows in the given pieces.
    static SimReply Frame(uint32_t type, std::initializer_list<std::vector<uint8_t>> bodyPieces);
    // Cuts the last piece into pieces of at most size bytes.
    void SplitLastPiece(size_t size);
};
