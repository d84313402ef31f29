// SPDX-License-Identifier: MIT
// PNG files through libpng: RGBA and indexed (8 bits per pixel with a
// palette) writing, and reading either to RGBA or, for palette files, to
// the indices and their palette as stored. Every failure comes back as
// false with a message that names the file and what is wrong.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace image {

struct Image {
    int width_px = 0;
    int height_px = 0;
    // true: one palette index per pixel and `palette_rgb`; false: RGBA8.
    bool indexed = false;
    std::vector<uint8_t> pixels;      // row-major, no padding
    std::vector<uint8_t> palette_rgb; // 3 bytes (red, green, blue) per entry, 1-256 entries
};

// Larger images are refused when read (and cannot be written).
inline constexpr int kMaxSidePx = 16384;

bool WritePngRgba(const std::string& path, int width_px, int height_px, const uint8_t* rgba, std::string* error);

// palette_rgb holds palette_entries (1-256) entries of three bytes; every
// index must be below palette_entries.
bool WritePngIndexed(const std::string& path, int width_px, int height_px, const uint8_t* indices,
                     const uint8_t* palette_rgb, int palette_entries, std::string* error);

// A screenshot of a frame (RGBA8), written for speed: indexed when it has
// at most 256 opaque colours (every frame of the emulated display; a text
// screen at 2 or 4 bits a pixel), else RGBA, quickly compressed: about
// half a millisecond for a text screen, one to one and a half for a detailed
// 640 x 480 picture, and the output writer's fsyncs on top.
bool WritePngScreenshot(const std::string& path, int width_px, int height_px, const uint8_t* rgba, std::string* error);
bool WritePngScreenshotToMemory(const std::string& name, int width_px, int height_px, const uint8_t* rgba,
                                std::vector<uint8_t>* out, std::string* error);

// The same for a frame given as palette indices (one byte a pixel) and a
// palette of 1-256 entries that may repeat colours and hold unused ones: the
// headless host's screenshots, without looking the colours up. An index
// beyond the palette is refused.
bool WritePngScreenshotIndexed(const std::string& path, int width_px, int height_px, const uint8_t* indices,
                               const uint8_t* palette_rgb, int palette_entries, std::string* error);
bool WritePngScreenshotIndexedToMemory(const std::string& name, int width_px, int height_px, const uint8_t* indices,
                                       const uint8_t* palette_rgb, int palette_entries, std::vector<uint8_t>* out,
                                       std::string* error);

// The same two writers into memory (out is replaced); `name` is used in messages.
bool WritePngRgbaToMemory(const std::string& name, int width_px, int height_px, const uint8_t* rgba,
                          std::vector<uint8_t>* out, std::string* error);
bool WritePngIndexedToMemory(const std::string& name, int width_px, int height_px, const uint8_t* indices,
                             const uint8_t* palette_rgb, int palette_entries, std::vector<uint8_t>* out,
                             std::string* error);

// Palette files (of any bit depth) come back indexed with their palette in
// stored order; all other files as RGBA8 (grey expanded, 16 bits reduced,
// opaque alpha added where the file has none).
bool ReadPng(const std::string& path, Image* out, std::string* error);

// Any PNG as RGBA8.
bool ReadPngRgba(const std::string& path, Image* out, std::string* error);

// What the IHDR chunk of a PNG in memory declares, read without decoding
// anything, so a caller can refuse a picture of the wrong size cheaply.
struct PngHeader {
    uint32_t width_px = 0;
    uint32_t height_px = 0;
    int bit_depth = 0;
    int color_type = 0;
};
bool ReadPngHeader(const uint8_t* data, size_t size, const std::string& name, PngHeader* out, std::string* error);

// The same two readers on a PNG held in memory; `name` is used in messages.
bool ReadPngFromMemory(const uint8_t* data, size_t size, const std::string& name, bool keep_indexed, Image* out,
                       std::string* error);

} // namespace image
