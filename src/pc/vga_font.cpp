// SPDX-License-Identifier: MIT
// Plane 2 of the VGA memory, which holds the character shapes of text
// mode: eight blocks of 256 glyphs, 32 bytes (scan lines) per glyph.
#include <cstring>

#include "pc/private/devices.h"
#include "pc/private/video.h"

namespace platform {

namespace {

constexpr size_t kPlaneBytes = 64 * 1024;

uint8_t g_plane2[kPlaneBytes];
uint64_t g_writes = 0;

} // namespace

uint8_t* FontBlock(uint8_t block) {
    // Blocks 0-3 start every 16 KiB, blocks 4-7 8 KiB after them (VGA
    // character map select).
    block &= 7;
    size_t offset = (block & 3) * 16 * 1024 + (block >> 2) * 8 * 1024;
    return g_plane2 + offset;
}

uint64_t FontWriteCount() { return g_writes; }

void LoadFont(uint8_t block, const uint8_t* glyphs, int height_px) {
    ++g_writes;
    uint8_t* target = FontBlock(block);
    for (int glyph = 0; glyph < 256; ++glyph) {
        std::memset(target + glyph * kGlyphBytes, 0, kGlyphBytes);
        std::memcpy(target + glyph * kGlyphBytes, glyphs + glyph * height_px, static_cast<size_t>(height_px));
    }
}

void LoadFontLines(uint8_t block, const uint8_t* glyphs, int height_px) {
    ++g_writes;
    uint8_t* target = FontBlock(block);
    for (int glyph = 0; glyph < 256; ++glyph) {
        std::memcpy(target + glyph * kGlyphBytes, glyphs + glyph * height_px, static_cast<size_t>(height_px));
    }
}

void ResetVgaFont(const Config&) {
    std::memset(g_plane2, 0, sizeof g_plane2);
    ++g_writes;
}

} // namespace platform
