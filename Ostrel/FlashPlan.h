#pragma once

#include "ProbeImage.h"

#include <algorithm>

#include <cstdint>
#include <vector>

// One FlashWrite of an image: the address words the probe's server takes and the part of the image.
struct FlashPiece
{
    uint32_t addressHigh = 0;
    uint32_t addressLow = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
    bool operator==(const FlashPiece&) const = default;
};

// The writes of a checked image, in order:
// - Probe 1 boot loader: one write, high FFFFFFFFh, low B0000000h;
// - Probe 1 server: 4096-byte pieces, high 0, low = load address + bytes already sent;
// - Probe 2.1 boot loader: 4096-byte pieces, high FFFF0051h, low k * 1000h;
// - Probe 2.x servers: n 16384-byte pieces, piece k with high k and low n (with bit 29 for Server 2).
std::vector<FlashPiece> PlanFlash(ProbeModel model, ImageKind kind, const ProbeImage& image);
