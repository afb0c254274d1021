// An independent Radiance decoder for tests: written plainly from the format's description, with
// none of the reader's code, to check the reader's floats against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ReferencePicture {
    bool ok = false;
    unsigned width = 0, height = 0;  // scanline length, scanline count
    std::vector<std::uint8_t> rgbe;  // 4 bytes a pixel, row 0 first
};

ReferencePicture DecodeReferenceRadiance(const std::vector<std::uint8_t>& file);
// (byte + 0.5) * 2^(exponent - 136), black for exponent 0.
float ReferenceChannel(std::uint8_t byte, std::uint8_t exponent);
