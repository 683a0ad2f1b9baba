#pragma once

#include "ProbeModel.h"

#include <cstdint>
#include <string>
#include <vector>

enum class ImageKind
{
    Bootloader,
    Server,
    Server2,
};

// What an image of one kind must be on one model: its file form, where it is loaded, how large it may
// be, and the texts that go with it. Absent (available false) where the model has no such image.
struct ImageRule
{
    bool available = false;
    bool tiHex = false;       // a TI hex text file; otherwise the file's raw bytes
    uint32_t loadAddress = 0; // the address a TI hex image must name
    uint32_t maxSize = 0;     // the flash region's size
    bool coffOrElf = false;   // the raw image must start with a TI COFF or ELF header
    std::string filter;       // of the file dialog
    std::string extension;    // without the dot
    std::string name;         // "Bootloader", "Server", "Server 2"
};

ImageRule ImageRuleFor(ProbeModel model, ImageKind kind);

// A whole image read and checked before any connection is made: failure texts to show (failText) and
// to log (logText), empty on success.
struct ProbeImage
{
    std::vector<uint8_t> bytes;
    uint32_t loadAddress = 0;
};

struct ImageCheck
{
    bool ok = false;
    std::string failText;
    std::string logText;
};

ImageCheck LoadProbeImage(ProbeModel model, ImageKind kind, const std::string& path, ProbeImage& image);
// The checks alone, on bytes already read (a TI hex image's text, or the raw file).
ImageCheck CheckProbeImage(ProbeModel model, ImageKind kind, const std::string& fileBytes, ProbeImage& image);
