// SPDX-License-Identifier: MIT
// PNG files in memory, the two kinds the tools deal with: pictures as their
// palette indices or true colour, and pages as RGB.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct DecodedPng {
    uint32_t width_px = 0;
    uint32_t height_px = 0;
    bool indexed = false;                        // palette PNG
    std::vector<uint8_t> pixels;                 // indexed: one index a pixel; else RGB, 3 bytes a pixel
    std::vector<std::array<uint8_t, 3>> palette; // indexed: the PNG's palette, 8-bit components
};

// Decodes a PNG held in memory. Grey and alpha are turned into RGB (alpha
// dropped), 16-bit samples into 8 bits, packed indices into one byte each.
DecodedPng DecodePng(std::string_view file);

// An 8-bit indexed PNG with a palette of 256 entries (8-bit components).
std::string EncodeIndexedPng(uint32_t width_px, uint32_t height_px, const uint8_t* indices,
                             const std::array<uint8_t, 3>* palette256);

// A PNG from RGBA pixels (alpha dropped): indexed when there are at most 256
// colours, else RGB.
std::string EncodeRgbPng(uint32_t width_px, uint32_t height_px, const uint8_t* rgba);

} // namespace tools
