// SPDX-License-Identifier: MIT
// PNG through the project's PNG library (src/image), in memory: the tools
// keep files in memory until every check has passed.
#include "nubro-pack/png_io.h"

#include <unordered_map>
#include <vector>

#include "image/png.h"
#include "nubro-pack/error.h"

namespace tools {

// After the signature test the PNG library does the decoding: indexed pixels are taken over as
// they are, others arrive with four bytes a pixel and leave with three.
DecodedPng DecodePng(std::string_view file) {
    if (file.size() < 8 || file.substr(0, 8) != "\x89PNG\r\n\x1a\n") throw Error("not a PNG file");
    image::Image picture;
    std::string error;
    if (!image::ReadPngFromMemory(reinterpret_cast<const uint8_t*>(file.data()), file.size(), "the PNG", true, &picture,
                                  &error))
        throw Error("cannot read the PNG: " + error);
    DecodedPng out;
    out.width_px = uint32_t(picture.width_px);
    out.height_px = uint32_t(picture.height_px);
    out.indexed = picture.indexed;
    if (picture.indexed) {
        out.pixels = std::move(picture.pixels);
        out.palette.resize(picture.palette_rgb.size() / 3);
        for (size_t k = 0; k < out.palette.size(); ++k)
            out.palette[k] = {picture.palette_rgb[3 * k], picture.palette_rgb[3 * k + 1],
                              picture.palette_rgb[3 * k + 2]};
    } else {
        // Alpha is dropped: the display has no transparency.
        size_t count = size_t(out.width_px) * out.height_px;
        // Pixel 2, for example, is read from bytes 8 to 10 and written to bytes 6 to 8.
        out.pixels.resize(3 * count);
        for (size_t p = 0; p < count; ++p)
            for (size_t c = 0; c < 3; ++c) out.pixels[3 * p + c] = picture.pixels[4 * p + c];
    }
    return out;
}

// The writer is told 256 entries whatever the picture uses, so `palette256` must point to that
// many; they are passed as one run of 768 bytes.
std::string EncodeIndexedPng(uint32_t width_px, uint32_t height_px, const uint8_t* indices,
                             const std::array<uint8_t, 3>* palette256) {
    std::vector<uint8_t> png;
    std::string error;
    if (!image::WritePngIndexedToMemory("the PNG", int(width_px), int(height_px), indices, palette256[0].data(), 256,
                                        &png, &error))
        throw Error("cannot write a PNG: " + error);
    return std::string(png.begin(), png.end());
}

// Numbers the colours in the order they appear and gives up at the 257th; the pixels are then
// written as RGBA instead, and the unfinished indices are not used.
std::string EncodeRgbPng(uint32_t width_px, uint32_t height_px, const uint8_t* rgba) {
    // A picture of at most 256 colours (a rendered text page has 16) is
    // written indexed: a quarter of the data to compress, and smaller.
    std::vector<uint8_t> palette;
    std::vector<uint8_t> indices(size_t(width_px) * height_px);
    std::unordered_map<uint32_t, uint8_t> index_of;
    // No key can equal this, as keys have 24 bits, so the first pixel goes through the lookup and
    // sets last_index.
    uint32_t last_key = 0xFFFFFFFFu;
    uint8_t last_index = 0;
    bool fits = true;
    for (size_t p = 0; p < indices.size(); ++p) {
        const uint8_t* px = rgba + 4 * p;
        uint32_t key = uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2];
        // Runs of one colour skip the hash lookup.
        if (key != last_key) {
            auto found = index_of.find(key);
            if (found == index_of.end()) {
                if (index_of.size() == 256) {
                    fits = false;
                    break;
                }
                // The size is taken before the insertion, so the first colour gets index 0; adding
                // to `palette` in the same step keeps colour k at byte 3 * k.
                found = index_of.emplace(key, uint8_t(index_of.size())).first;
                palette.insert(palette.end(), {px[0], px[1], px[2]});
            }
            last_key = key;
            last_index = found->second;
        }
        indices[p] = last_index;
    }
    std::vector<uint8_t> png;
    std::string error;
    bool ok;
    // The palette is empty only when there are no pixels; that case takes the RGBA way too.
    if (fits && !palette.empty()) {
        ok = image::WritePngIndexedToMemory("the PNG", int(width_px), int(height_px), indices.data(), palette.data(),
                                            int(palette.size() / 3), &png, &error);
    } else {
        // The caller's pixels are const, so a copy is made to set each alpha to 255.
        std::vector<uint8_t> opaque(rgba, rgba + 4 * indices.size());
        for (size_t p = 0; p < indices.size(); ++p) opaque[4 * p + 3] = 255;
        ok = image::WritePngRgbaToMemory("the PNG", int(width_px), int(height_px), opaque.data(), &png, &error);
    }
    if (!ok) throw Error("cannot write a PNG: " + error);
    return std::string(png.begin(), png.end());
}

} // namespace tools
