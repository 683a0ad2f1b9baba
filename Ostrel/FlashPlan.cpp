#include "FlashPlan.h"

namespace
{
std::vector<FlashPiece> Pieces(uint32_t total, uint32_t pieceSize, auto address)
{
    std::vector<FlashPiece> pieces;
    for (uint32_t k = 0, sent = 0; sent < total; ++k, sent += pieceSize)
    {
        FlashPiece piece{0, 0, sent, std::min(pieceSize, total - sent)};
        address(k, sent, piece);
        pieces.push_back(piece);
    }
    return pieces;
}
} // namespace

std::vector<FlashPiece> PlanFlash(ProbeModel model, ImageKind kind, const ProbeImage& image)
{
    const auto total = uint32_t(image.bytes.size());
    if (model == ProbeModel::Probe1 && kind == ImageKind::Bootloader)
        return {{0xFFFFFFFF, 0xB0000000, 0, total}};
    if (model == ProbeModel::Probe1)
        return Pieces(total, 4096,
                      [&](uint32_t, uint32_t sent, FlashPiece& p)
                      { p.addressLow = image.loadAddress + sent; });
    if (kind == ImageKind::Bootloader)
        return Pieces(total, 4096,
                      [](uint32_t k, uint32_t, FlashPiece& p)
                      {
                          p.addressHigh = 0xFFFF0051;
                          p.addressLow = k * 0x1000;
                      });
    const uint32_t count = (total + 16383) / 16384;
    const uint32_t low = count | (kind == ImageKind::Server2 ? 0x20000000u : 0u);
    return Pieces(total, 16384,
                  [&](uint32_t k, uint32_t, FlashPiece& p)
                  {
                      p.addressHigh = k;
                      p.addressLow = low;
                  });
}
